// A preloaded library that makes one chosen system call of a built program
// fail, so the program's error paths run against the real system without a
// change to its code. Driven by the environment:
//
//   FLIGHTPLAN_FAULT_CALL   open (no O_CREAT), create (O_CREAT or creat),
//                           ftruncate, write, close, fstat, ioctl, tcgetattr,
//                           tcsetattr
//   FLIGHTPLAN_FAULT_NTH    which matching call fails, counted from 1 (default 1)
//   FLIGHTPLAN_FAULT_ERRNO  the errno it fails with: a name (ENOSPC) or a number
//   FLIGHTPLAN_FAULT_PATH   only calls on paths holding this text, and calls on
//                           the descriptors opened from them, are counted
//   FLIGHTPLAN_FAULT_FD     a descriptor counted from the start (1: standard output)
//   FLIGHTPLAN_FAULT_STICKY 1: every matching call from the Nth on fails
//   FLIGHTPLAN_FAULT_SHORT  1: the Nth write takes half its bytes and succeeds;
//                           the next matching write fails with the errno (with
//                           EINTR and no STICKY, the writes after it pass: the
//                           program must ask for the rest)
//   FLIGHTPLAN_FAULT_LOG    a file that gets one line per injected fault:
//                           "fault CALL NTH ERRNO BYTES", BYTES being what the
//                           counted descriptors took before it
//
// Without FLIGHTPLAN_FAULT_CALL the shim changes nothing. Descriptors are
// tracked by number, up to maxTracked.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int maxTracked = 4096;

struct ErrnoName {
    const char* name;
    int value;
};

constexpr ErrnoName errnoNames[] = {
    {"EPERM", EPERM},     {"ENOENT", ENOENT},       {"EINTR", EINTR},     {"EIO", EIO},
    {"ENXIO", ENXIO},     {"EBADF", EBADF},         {"EAGAIN", EAGAIN},   {"ENOMEM", ENOMEM},
    {"EACCES", EACCES},   {"EBUSY", EBUSY},         {"EEXIST", EEXIST},   {"ENODEV", ENODEV},
    {"ENOTDIR", ENOTDIR}, {"EISDIR", EISDIR},       {"EINVAL", EINVAL},   {"ENFILE", ENFILE},
    {"EMFILE", EMFILE},   {"ENOTTY", ENOTTY},       {"ETXTBSY", ETXTBSY}, {"EFBIG", EFBIG},
    {"ENOSPC", ENOSPC},   {"EROFS", EROFS},         {"EPIPE", EPIPE},     {"ENAMETOOLONG", ENAMETOOLONG},
    {"ELOOP", ELOOP},     {"EOVERFLOW", EOVERFLOW}, {"EDQUOT", EDQUOT},   {"ENOLCK", ENOLCK},
    {"ESTALE", ESTALE},   {"ETIMEDOUT", ETIMEDOUT},
};

enum class Call { none, open, create, ftruncate, write, close, fstat, ioctl, tcgetattr, tcsetattr };

constexpr struct {
    const char* name;
    Call call;
} callNames[] = {
    {"open", Call::open},   {"create", Call::create},       {"ftruncate", Call::ftruncate},
    {"write", Call::write}, {"close", Call::close},         {"fstat", Call::fstat},
    {"ioctl", Call::ioctl}, {"tcgetattr", Call::tcgetattr}, {"tcsetattr", Call::tcsetattr},
};

struct Config {
    Call call = Call::none;
    long nth = 1;
    int error = EIO;
    const char* path = nullptr;
    int fd = -1;
    bool sticky = false;
    bool shortWrite = false;
    const char* log = nullptr;
};

Config config;
std::atomic<long> matchingCalls{0};
std::atomic<bool> armedAfterShort{false};
std::atomic<unsigned long long> bytesTaken{0};
std::atomic<bool> tracked[maxTracked];

int parseErrno(const char* text) {
    for (const auto& entry : errnoNames)
        if (std::strcmp(entry.name, text) == 0) return entry.value;
    return std::atoi(text);
}

__attribute__((constructor)) void readConfig() {
    const char* call = std::getenv("FLIGHTPLAN_FAULT_CALL");
    if (call == nullptr) return;
    for (const auto& entry : callNames)
        if (std::strcmp(entry.name, call) == 0) config.call = entry.call;
    if (const char* nth = std::getenv("FLIGHTPLAN_FAULT_NTH")) config.nth = std::atol(nth);
    if (const char* error = std::getenv("FLIGHTPLAN_FAULT_ERRNO")) config.error = parseErrno(error);
    config.path = std::getenv("FLIGHTPLAN_FAULT_PATH");
    if (const char* fd = std::getenv("FLIGHTPLAN_FAULT_FD")) {
        config.fd = std::atoi(fd);
        if (config.fd >= 0 && config.fd < maxTracked) tracked[config.fd] = true;
    }
    config.sticky = std::getenv("FLIGHTPLAN_FAULT_STICKY") != nullptr;
    config.shortWrite = std::getenv("FLIGHTPLAN_FAULT_SHORT") != nullptr;
    config.log = std::getenv("FLIGHTPLAN_FAULT_LOG");
}

template <typename F>
F next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

bool pathCounts(const char* path) {
    if (config.path == nullptr) return config.fd < 0;
    return path != nullptr && std::strstr(path, config.path) != nullptr;
}

bool fdCounts(int fd) {
    if (config.path == nullptr && config.fd < 0) return true;
    return fd >= 0 && fd < maxTracked && tracked[fd].load();
}

void track(int fd, const char* path) {
    if (fd >= 0 && fd < maxTracked && config.path != nullptr && pathCounts(path)) tracked[fd] = true;
}

void logFault(const char* what, long nth, int error) {
    if (config.log == nullptr) return;
    using OpenFn = int (*)(const char*, int, ...);
    static const auto realOpen = next<OpenFn>("open");
    static const auto realWrite = next<ssize_t (*)(int, const void*, size_t)>("write");
    static const auto realClose = next<int (*)(int)>("close");
    int fd = realOpen(config.log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    char line[160];
    int n = std::snprintf(line, sizeof line, "fault %s %ld %d %llu\n", what, nth, error, bytesTaken.load());
    if (n > 0) (void)realWrite(fd, line, static_cast<size_t>(n));
    realClose(fd);
}

enum class Verdict { pass, fail, shorten };

// Counts a matching call and says whether it fails.
Verdict decide(Call call, const char* what) {
    if (config.call != call) return Verdict::pass;
    if (armedAfterShort.exchange(false)) {
        logFault(what, matchingCalls.load() + 1, config.error);
        ++matchingCalls;
        return Verdict::fail;
    }
    long n = ++matchingCalls;
    if (n < config.nth || (n > config.nth && !config.sticky)) return Verdict::pass;
    if (config.shortWrite && call == Call::write && n == config.nth) return Verdict::shorten;
    logFault(what, n, config.error);
    return Verdict::fail;
}

int openCommon(const char* path, int flags, mode_t mode, int dirfd, bool at) {
    using OpenFn = int (*)(const char*, int, ...);
    using OpenAtFn = int (*)(int, const char*, int, ...);
    Call call = (flags & O_CREAT) ? Call::create : Call::open;
    if (pathCounts(path) && decide(call, call == Call::create ? "create" : "open") == Verdict::fail) {
        errno = config.error;
        return -1;
    }
    int fd;
    if (at) {
        static const auto realOpenAt = next<OpenAtFn>("openat");
        fd = realOpenAt(dirfd, path, flags, mode);
    } else {
        static const auto realOpen = next<OpenFn>("open");
        fd = realOpen(path, flags, mode);
    }
    track(fd, path);
    return fd;
}

// On 32-bit systems off_t is narrower than off64_t: each call goes on to its
// own real function, so a length of 2 GiB or more is never cut.
template <typename Length>
int truncateCommon(int (*real)(int, Length), int fd, Length length) {
    if (fdCounts(fd) && decide(Call::ftruncate, "ftruncate") == Verdict::fail) {
        errno = config.error;
        return -1;
    }
    return real(fd, length);
}

mode_t modeArgument(int flags, va_list args) {
    if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) return static_cast<mode_t>(va_arg(args, int));
    return 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    mode_t mode = modeArgument(flags, args);
    va_end(args);
    return openCommon(path, flags, mode, AT_FDCWD, false);
}

int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    mode_t mode = modeArgument(flags, args);
    va_end(args);
    return openCommon(path, flags, mode, AT_FDCWD, false);
}

int __open_2(const char* path, int flags) { return openCommon(path, flags, 0, AT_FDCWD, false); }
int __open64_2(const char* path, int flags) { return openCommon(path, flags, 0, AT_FDCWD, false); }

int openat(int dirfd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    mode_t mode = modeArgument(flags, args);
    va_end(args);
    return openCommon(path, flags, mode, dirfd, true);
}

int openat64(int dirfd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    mode_t mode = modeArgument(flags, args);
    va_end(args);
    return openCommon(path, flags, mode, dirfd, true);
}

int creat(const char* path, mode_t mode) {
    return openCommon(path, O_CREAT | O_WRONLY | O_TRUNC, mode, AT_FDCWD, false);
}
int creat64(const char* path, mode_t mode) { return creat(path, mode); }

ssize_t write(int fd, const void* bytes, size_t size) {
    static const auto realWrite = next<ssize_t (*)(int, const void*, size_t)>("write");
    if (!fdCounts(fd)) return realWrite(fd, bytes, size);
    Verdict verdict = decide(Call::write, "write");
    if (verdict == Verdict::fail) {
        errno = config.error;
        return -1;
    }
    if (verdict == Verdict::shorten) {
        armedAfterShort = true;
        size /= 2;
    }
    ssize_t taken = realWrite(fd, bytes, size);
    if (taken > 0) bytesTaken += static_cast<unsigned long long>(taken);
    return taken;
}

int ftruncate(int fd, off_t length) {
    static const auto realFtruncate = next<int (*)(int, off_t)>("ftruncate");
    return truncateCommon(realFtruncate, fd, length);
}
int ftruncate64(int fd, off64_t length) {
    static const auto realFtruncate64 = next<int (*)(int, off64_t)>("ftruncate64");
    return truncateCommon(realFtruncate64, fd, length);
}

int close(int fd) {
    static const auto realClose = next<int (*)(int)>("close");
    bool counts = fdCounts(fd);
    if (fd >= 0 && fd < maxTracked && fd != config.fd) tracked[fd] = false;
    if (counts && decide(Call::close, "close") == Verdict::fail) {
        // As on Linux, the descriptor is gone even when close reports failure.
        realClose(fd);
        errno = config.error;
        return -1;
    }
    return realClose(fd);
}

int fstat(int fd, struct stat* info) {
    static const auto realFstat = next<int (*)(int, struct stat*)>("fstat");
    if (fdCounts(fd) && decide(Call::fstat, "fstat") == Verdict::fail) {
        errno = config.error;
        return -1;
    }
    return realFstat(fd, info);
}
int fstat64(int fd, struct stat64* info) {
    static const auto realFstat64 = next<int (*)(int, struct stat64*)>("fstat64");
    if (fdCounts(fd) && decide(Call::fstat, "fstat") == Verdict::fail) {
        errno = config.error;
        return -1;
    }
    return realFstat64(fd, info);
}

int ioctl(int fd, unsigned long request, ...) {
    va_list args;
    va_start(args, request);
    void* argument = va_arg(args, void*);
    va_end(args);
    static const auto realIoctl = next<int (*)(int, unsigned long, ...)>("ioctl");
    if (fdCounts(fd) && decide(Call::ioctl, "ioctl") == Verdict::fail) {
        errno = config.error;
        return -1;
    }
    return realIoctl(fd, request, argument);
}

int tcgetattr(int fd, struct termios* settings) {
    static const auto realGet = next<int (*)(int, struct termios*)>("tcgetattr");
    if (fdCounts(fd) && decide(Call::tcgetattr, "tcgetattr") == Verdict::fail) {
        errno = config.error;
        return -1;
    }
    return realGet(fd, settings);
}

int tcsetattr(int fd, int when, const struct termios* settings) {
    static const auto realSet = next<int (*)(int, int, const struct termios*)>("tcsetattr");
    if (fdCounts(fd) && decide(Call::tcsetattr, "tcsetattr") == Verdict::fail) {
        errno = config.error;
        return -1;
    }
    return realSet(fd, when, settings);
}

}  // extern "C"
