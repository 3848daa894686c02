/*
 * Passes file calls on to the system's own, counting them on the way, and can cut writes short or
 * make an open, write or close report a chosen fault. The functions in the table capture nothing
 * and read one shared script, so a test steers them by changing that script after fetching the
 * table.
 */
#pragma once
// The real file calls with failures made to order, for what a real file
// system cannot be made to do on demand.
#include <cstddef>
#include <vector>

#include "platform/file_services.h"

namespace flightplan::support {

using platform::FileFault;
using platform::Handle;

struct FileCallScript {
    // Waits and same-file comparisons are not counted.
    int calls = 0;
    // Writes take bytes until this many have gone, then fail with writeFault.
    std::size_t writeLimit = static_cast<std::size_t>(-1);
    FileFault writeFault = FileFault::noSpace;
    std::size_t written = 0;
    std::vector<std::size_t> writeSizes;  // of every write call, as asked
    FileFault closeFault = FileFault::none;
    FileFault openFault = FileFault::none;
};

inline FileCallScript script;

inline const platform::FileCalls& scriptedFileCalls() {
    static const platform::FileCalls calls{
        [](const char* path, bool create, FileFault* fault) {
            ++script.calls;
            // Fails ahead of the system call, so no file is created or opened.
            if (script.openFault != FileFault::none) {
                *fault = script.openFault;
                return Handle::none;
            }
            return platform::systemFileCalls().open(path, create, fault);
        },
        [](Handle handle, const char* bytes, std::size_t size, FileFault* fault) -> std::int64_t {
            ++script.calls;
            script.writeSizes.push_back(size);
            // Unsigned: a limit set below what is already written would wrap to a huge room, so
            // reset `written` when lowering it.
            const std::size_t room = script.writeLimit - script.written;
            if (room == 0) {
                *fault = script.writeFault;
                return -1;
            }
            // With a limit of 5, a write of 7 bytes puts 5 in the file and returns 5; the next
            // call finds no room and fails.
            const std::size_t taken = size < room ? size : room;
            const std::int64_t count = platform::systemFileCalls().write(handle, bytes, taken, fault);
            if (count > 0) script.written += static_cast<std::size_t>(count);
            return count;
        },
        [](Handle handle) {
            ++script.calls;
            return platform::systemFileCalls().empty(handle);
        },
        [](Handle handle, platform::FileType* type) {
            ++script.calls;
            return platform::systemFileCalls().typeOf(handle, type);
        },
        [](Handle handle) {
            ++script.calls;
            // The handle is really closed even when a fault is then reported, so none leaks.
            const FileFault closed = platform::systemFileCalls().close(handle);
            return script.closeFault == FileFault::none ? closed : script.closeFault;
        },
        [](Handle handle) {
            ++script.calls;
            return platform::systemFileCalls().lock(handle);
        },
        [](Handle handle) { platform::systemFileCalls().waitTick(handle); },
        [](Handle one, Handle other) { return platform::systemFileCalls().sameFile(one, other); },
    };
    // Runs at every fetch, unlike the table's one-time setup, so no test inherits another's faults
    // or counts.
    script = FileCallScript{};
    return calls;
}

}  // namespace flightplan::support
