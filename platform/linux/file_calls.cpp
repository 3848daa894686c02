#include <cerrno>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_services.h"
#include "platform/linux/charset.h"
#include "platform/linux/descriptor.h"
#include "platform/linux/file_errors.h"
#include "platform/linux/tick_wait.h"

namespace flightplan::platform {

namespace {

// O_NOCTTY: naming a terminal must not make it the controlling terminal.
// O_NONBLOCK: neither a FIFO without a reader nor a device without room may
// hold the call; the services wait for them up to the device time-out.
constexpr int writeFlags = O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

FileFault lastFault() noexcept { return faultFromErrno(errno); }

bool isFifo(const char* path) noexcept {
    struct stat info {};
    return ::stat(path, &info) == 0 && S_ISFIFO(info.st_mode);
}

// The name in the locale's charset, as the file system and other programs
// take names; a name with a character that charset lacks is none: it would
// name another file.
std::optional<std::string> inLocaleCharset(const char* utf8) {
    static const std::string charset = localeCharset();
    if (charset.empty()) return utf8;
    auto converted = CharsetConverter(charset, "UTF-8").convert(utf8, "?");
    if (!converted.whole) return std::nullopt;
    return std::move(converted.text);
}

Handle openFile(const char* utf8Path, bool create, FileFault* fault) {
    const auto local = inLocaleCharset(utf8Path);
    if (!local) {
        *fault = FileFault::unusableName;
        return Handle::none;
    }
    const char* path = local->c_str();
    const int descriptor = create ? ::open(path, writeFlags | O_CREAT, 0666) : ::open(path, writeFlags);
    if (descriptor >= 0) return handleOf(descriptor);
    // ENXIO on a FIFO: nobody has it open for reading yet.
    const int error = errno;
    *fault = error == ENXIO && isFifo(path) ? FileFault::wouldBlock : faultFromErrno(error);
    return Handle::none;
}

std::int64_t writeFile(Handle handle, const char* bytes, std::size_t size, FileFault* fault) {
    const ssize_t count = ::write(descriptorOf(handle), bytes, size);
    if (count < 0) *fault = lastFault();
    return count;
}

FileFault emptyFile(Handle handle) { return ::ftruncate(descriptorOf(handle), 0) == 0 ? FileFault::none : lastFault(); }

FileFault typeOfFile(Handle handle, FileType* type) {
    struct stat info {};
    if (::fstat(descriptorOf(handle), &info) != 0) return lastFault();
    if (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) {
        *type = FileType::stream;
    } else {
        *type = S_ISREG(info.st_mode) ? FileType::regular : FileType::other;
    }
    return FileFault::none;
}

// Linux releases the descriptor even when close reports EINTR.
FileFault closeFile(Handle handle) { return ::close(descriptorOf(handle)) == 0 ? FileFault::none : lastFault(); }

FileFault lockFile(Handle handle) {
    if (::flock(descriptorOf(handle), LOCK_EX | LOCK_NB) == 0) return FileFault::none;
    return errno == EWOULDBLOCK ? FileFault::locked : lastFault();
}

void waitTick(Handle handle) { waitOneTickOrWritable(descriptorOf(handle)); }

bool sameFile(Handle one, Handle other) {
    struct stat first {};
    struct stat second {};
    return ::fstat(descriptorOf(one), &first) == 0 && ::fstat(descriptorOf(other), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

constexpr FileCalls realCalls{openFile, writeFile, emptyFile, typeOfFile, closeFile, lockFile, waitTick, sameFile};

}  // namespace

const FileCalls& systemFileCalls() noexcept { return realCalls; }

Handle standardOutput() noexcept { return handleOf(STDOUT_FILENO); }
Handle standardError() noexcept { return handleOf(STDERR_FILENO); }

bool FileServices::isTerminal(Handle handle) noexcept { return ::isatty(descriptorOf(handle)) == 1; }

}  // namespace flightplan::platform
