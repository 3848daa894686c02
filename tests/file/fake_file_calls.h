#pragma once
// The real file calls with failures made to order, for what a real file
// system cannot be made to do on demand.
#include <cerrno>
#include <cstddef>

#include "platform/file_services.h"

namespace flightplan::support {

struct FileCallScript {
    int calls = 0;
    // Writes take bytes until this many have gone, then fail with writeError.
    std::size_t writeLimit = static_cast<std::size_t>(-1);
    int writeError = ENOSPC;
    std::size_t written = 0;
    int closeError = 0;
    int openError = 0;
};

inline FileCallScript script;

inline const platform::FileCalls& scriptedFileCalls() {
    static const platform::FileCalls calls{
        [](const char* path, int flags, mode_t mode) {
            ++script.calls;
            if (script.openError != 0) {
                errno = script.openError;
                return -1;
            }
            return platform::systemFileCalls().open(path, flags, mode);
        },
        [](int handle, const void* bytes, std::size_t size) -> ssize_t {
            ++script.calls;
            const std::size_t room = script.writeLimit - script.written;
            if (room == 0) {
                errno = script.writeError;
                return -1;
            }
            const std::size_t taken = size < room ? size : room;
            const ssize_t count = platform::systemFileCalls().write(handle, bytes, taken);
            if (count > 0) script.written += static_cast<std::size_t>(count);
            return count;
        },
        [](int handle, off_t length) {
            ++script.calls;
            return platform::systemFileCalls().ftruncate(handle, length);
        },
        [](int handle, struct stat* info) {
            ++script.calls;
            return platform::systemFileCalls().fstat(handle, info);
        },
        [](int handle) {
            ++script.calls;
            const int result = platform::systemFileCalls().close(handle);
            if (script.closeError == 0) return result;
            errno = script.closeError;
            return -1;
        },
    };
    script = FileCallScript{};
    return calls;
}

}  // namespace flightplan::support
