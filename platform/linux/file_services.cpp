#include "platform/file_services.h"

#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

#include "platform/linux/charset.h"
#include "platform/signals.h"

namespace flightplan::platform {

namespace {

int systemOpen(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }

constexpr FileCalls realCalls{systemOpen, ::write, ::ftruncate, ::fstat, ::close};

// O_NOCTTY: naming a terminal must not make it the controlling terminal.
constexpr int writeFlags = O_WRONLY | O_CLOEXEC | O_NOCTTY;

bool isCharacterDevice(mode_t mode) noexcept {
    return S_ISCHR(mode) || S_ISFIFO(mode) || S_ISSOCK(mode);
}

// A blocking open (a FIFO without a reader) gives way to a signal that asks
// the run to end; other interruptions are retried.
int openRetrying(const FileCalls& calls, const char* path, int flags, mode_t mode) {
    for (;;) {
        const int handle = calls.open(path, flags, mode);
        if (handle >= 0 || errno != EINTR || pendingTermination() != 0) return handle;
    }
}

OpenedFile failed(FileFault fault) noexcept { return OpenedFile{-1, HandleKind::diskFile, fault}; }

// The name in the locale's charset, as the file system and other programs
// take names; a name with a character that charset lacks is none: it would
// name another file.
std::optional<std::string> inLocaleCharset(const std::string& utf8) {
    static const std::string charset = localeCharset();
    if (charset.empty()) return utf8;
    auto converted = CharsetConverter(charset, "UTF-8").convert(utf8, "?");
    if (!converted.whole) return std::nullopt;
    return std::move(converted.text);
}

}  // namespace

const FileCalls& systemFileCalls() noexcept { return realCalls; }

OpenedFile FileServices::openForWriting(const std::string& utf8Path) const {
    const auto local = inLocaleCharset(utf8Path);
    if (!local) return failed(FileFault::unusableName);
    const std::string& path = *local;
    int handle = openRetrying(*calls_, path.c_str(), writeFlags, 0);
    if (handle < 0) {
        const FileFault fault = faultFromErrno(errno);
        if (fault != FileFault::fileNotFound) return failed(fault);
        handle = openRetrying(*calls_, path.c_str(), writeFlags | O_CREAT, 0666);
        if (handle < 0) {
            const FileFault createFault = faultFromErrno(errno);
            return failed(createFault == FileFault::fileNotFound ? FileFault::pathNotFound : createFault);
        }
    }

    struct stat info {};
    if (calls_->fstat(handle, &info) != 0) {
        const FileFault fault = faultFromErrno(errno);
        calls_->close(handle);
        return failed(fault);
    }
    if (isCharacterDevice(info.st_mode)) return OpenedFile{handle, HandleKind::characterDevice, FileFault::none};
    if (S_ISREG(info.st_mode) && calls_->ftruncate(handle, 0) != 0) {
        const FileFault fault = faultFromErrno(errno);
        calls_->close(handle);
        return failed(fault);
    }
    return OpenedFile{handle, HandleKind::diskFile, FileFault::none};
}

WriteOutcome FileServices::writeAll(int handle, const char* bytes, std::size_t size) const {
    WriteOutcome outcome;
    while (outcome.written < size) {
        const ssize_t count = calls_->write(handle, bytes + outcome.written, size - outcome.written);
        if (count > 0) {
            outcome.written += static_cast<std::size_t>(count);
        } else if (count == 0) {
            outcome.fault = FileFault::noSpace;
            break;
        } else if (errno != EINTR) {
            outcome.fault = faultFromErrno(errno);
            break;
        } else if (pendingTermination() != 0) {
            outcome.fault = FileFault::interrupted;
            break;
        }
    }
    return outcome;
}

FileFault FileServices::close(int handle) const {
    // Linux releases the descriptor even when close reports EINTR: never retry.
    if (calls_->close(handle) == 0) return FileFault::none;
    const FileFault fault = faultFromErrno(errno);
    return fault == FileFault::interrupted ? FileFault::none : fault;
}

bool FileServices::isTerminal(int handle) noexcept { return ::isatty(handle) == 1; }

}  // namespace flightplan::platform
