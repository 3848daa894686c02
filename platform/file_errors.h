#pragma once
// What a failed file call means, whatever the system's own error number: the
// port turns its errors into these meanings, and the output channel turns a
// meaning into its run-time error code.
#include <cstdint>

namespace flightplan::platform {

enum class FileFault : std::uint8_t {
    none,
    fileNotFound,  // the name does not exist (an open of an existing file)
    pathNotFound,  // a directory on the way is missing or is no directory
    accessDenied,
    writeProtected,  // a read-only file system
    busy,            // in use by something that forbids writing
    tooManyOpenFiles,
    noSpace,        // disk full, quota exhausted
    fileTooLarge,   // the file size limit reached (as full a disk as the writer may use)
    ioFailure,      // the medium or device reported an I/O error
    deviceFailure,  // the device went away under the writer (a closed pipe)
    noDevice,
    notReady,  // a drive without its medium
    outOfMemory,
    nameTooLong,
    unusableName,  // the system's charset for names has no form for it
    interrupted,   // a signal came during the call
    wouldBlock,    // takes nothing for now (no room, or a FIFO without a reader yet)
    locked,        // another writer holds the file
    timedOut,      // took nothing, or found no reader, for the device time-out
    badHandle,     // the handle is not open (standard output closed before the run)
    other,
};

// The fault in words, for a message to the user.
const char* faultText(FileFault fault) noexcept;

}  // namespace flightplan::platform
