#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_services.h"
#include "platform/linux/descriptor.h"
#include "platform/linux/file_errors.h"

namespace flightplan::platform {

namespace {

// O_NOCTTY: naming a terminal must not make it the controlling terminal.
constexpr int writeFlags = O_WRONLY | O_CLOEXEC | O_NOCTTY;

FileFault lastFault() noexcept { return faultFromErrno(errno); }

Handle openFile(const char* path, bool create, FileFault* fault) {
    const int descriptor = create ? ::open(path, writeFlags | O_CREAT, 0666) : ::open(path, writeFlags);
    if (descriptor < 0) *fault = lastFault();
    return descriptor < 0 ? Handle::none : handleOf(descriptor);
}

std::int64_t writeFile(Handle handle, const char* bytes, std::size_t size, FileFault* fault) {
    const ssize_t count = ::write(descriptorOf(handle), bytes, size);
    if (count < 0) *fault = lastFault();
    return count;
}

FileFault emptyFile(Handle handle) {
    return ::ftruncate(descriptorOf(handle), 0) == 0 ? FileFault::none : lastFault();
}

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

constexpr FileCalls realCalls{openFile, writeFile, emptyFile, typeOfFile, closeFile};

}  // namespace

const FileCalls& systemFileCalls() noexcept { return realCalls; }

Handle standardOutput() noexcept { return handleOf(STDOUT_FILENO); }
Handle standardError() noexcept { return handleOf(STDERR_FILENO); }

bool FileServices::isTerminal(Handle handle) noexcept { return ::isatty(descriptorOf(handle)) == 1; }

}  // namespace flightplan::platform
