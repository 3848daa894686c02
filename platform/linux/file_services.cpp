#include "platform/file_services.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/device_timeout.h"
#include "platform/signals.h"
#include "platform/linux/tick_wait.h"

namespace flightplan::platform {

namespace {

int systemOpen(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int systemStat(const char* path, struct stat* info) { return ::stat(path, info); }
int lockExclusively(int handle) { return ::flock(handle, LOCK_EX | LOCK_NB); }
void waitTick(int handle) { waitOneTickOrWritable(handle); }

constexpr FileCalls realCalls{systemOpen, ::write, ::ftruncate, ::fstat, ::close, systemStat, lockExclusively, waitTick};

// O_NOCTTY: naming a terminal must not make it the controlling terminal.
// O_NONBLOCK: neither a FIFO without a reader nor a device that takes nothing
// may hold the run; both are waited for up to the device time-out instead.
constexpr int writeFlags = O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

bool isCharacterDevice(mode_t mode) noexcept {
    return S_ISCHR(mode) || S_ISFIFO(mode) || S_ISSOCK(mode);
}

bool isFifo(const FileCalls& calls, const char* path) {
    struct stat info {};
    return calls.stat(path, &info) == 0 && S_ISFIFO(info.st_mode);
}

// Interruptions are retried unless a signal asked the run to end.
int openRetrying(const FileCalls& calls, const char* path, int flags, mode_t mode) {
    for (;;) {
        const int handle = calls.open(path, flags, mode);
        if (handle >= 0 || errno != EINTR || pendingTermination() != 0) return handle;
    }
}

// A FIFO without a reader refuses a non-blocking open: it is tried again each
// tick until a reader comes or the device time-out has passed (ETIMEDOUT).
int openWaitingForReader(const FileCalls& calls, const char* path) {
    for (unsigned waited = 0;; ++waited) {
        const int handle = openRetrying(calls, path, writeFlags, 0);
        if (handle >= 0 || errno != ENXIO || !isFifo(calls, path)) return handle;
        if (waited == deviceTimeoutTicks) {
            errno = ETIMEDOUT;
            return -1;
        }
        calls.waitTick(-1);
        if (pendingTermination() != 0) {
            errno = EINTR;
            return -1;
        }
    }
}

OpenedFile failed(FileFault fault) noexcept { return OpenedFile{-1, HandleKind::diskFile, fault}; }

OpenedFile closedAfter(const FileCalls& calls, int handle, FileFault fault) {
    calls.close(handle);
    return failed(fault);
}

}  // namespace

const FileCalls& systemFileCalls() noexcept { return realCalls; }

OpenedFile FileServices::openForWriting(const std::string& path) const {
    int handle = openWaitingForReader(*calls_, path.c_str());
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
    if (calls_->fstat(handle, &info) != 0) return closedAfter(*calls_, handle, faultFromErrno(errno));
    if (isCharacterDevice(info.st_mode)) return OpenedFile{handle, HandleKind::characterDevice, FileFault::none};
    if (S_ISREG(info.st_mode)) {
        // Locked before it is emptied: a file another run is writing is left
        // alone. A file system without locks does not stop the run.
        if (calls_->lock(handle) != 0 && errno == EWOULDBLOCK) return closedAfter(*calls_, handle, FileFault::locked);
        if (calls_->ftruncate(handle, 0) != 0) return closedAfter(*calls_, handle, faultFromErrno(errno));
    }
    return OpenedFile{handle, HandleKind::diskFile, FileFault::none};
}

WriteOutcome FileServices::writeAll(int handle, const char* bytes, std::size_t size) const {
    WriteOutcome outcome;
    unsigned idleTicks = 0;
    while (outcome.written < size) {
        const ssize_t count = calls_->write(handle, bytes + outcome.written, size - outcome.written);
        if (count > 0) {
            outcome.written += static_cast<std::size_t>(count);
            idleTicks = 0;
            continue;
        }
        if (count == 0) {
            outcome.fault = FileFault::noSpace;
            break;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (idleTicks++ == deviceTimeoutTicks) {
                outcome.fault = FileFault::timedOut;
                break;
            }
            calls_->waitTick(handle);
        } else if (errno != EINTR) {
            outcome.fault = faultFromErrno(errno);
            break;
        }
        if (pendingTermination() != 0) {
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
