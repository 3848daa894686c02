/*
 * Maps each FileFault to fixed English words through a constant table searched from the top.
 * faultText is the way in; its result points at string literals, so a caller may keep it and must
 * not free it.
 */
#include "platform/file_errors.h"

#include <array>

namespace flightplan::platform {

namespace {

struct FaultText {
    FileFault fault;
    const char* text;
};

// Two faults may share a text: fileNotFound and pathNotFound read alike, as do wouldBlock and
// locked, so the words can't be turned back into a fault.
constexpr std::array faultTexts{
    FaultText{FileFault::none, "Success"},
    FaultText{FileFault::fileNotFound, "No such file or directory"},
    FaultText{FileFault::pathNotFound, "No such file or directory"},
    FaultText{FileFault::accessDenied, "Permission denied"},
    FaultText{FileFault::writeProtected, "Read-only file system"},
    FaultText{FileFault::busy, "Device or resource busy"},
    FaultText{FileFault::tooManyOpenFiles, "Too many open files"},
    FaultText{FileFault::noSpace, "No space left on device"},
    FaultText{FileFault::fileTooLarge, "File too large"},
    FaultText{FileFault::ioFailure, "Input/output error"},
    FaultText{FileFault::deviceFailure, "Broken pipe"},
    FaultText{FileFault::noDevice, "No such device"},
    FaultText{FileFault::outOfMemory, "Cannot allocate memory"},
    FaultText{FileFault::nameTooLong, "File name too long"},
    FaultText{FileFault::interrupted, "Interrupted system call"},
    FaultText{FileFault::wouldBlock, "Resource temporarily unavailable"},
    FaultText{FileFault::locked, "Resource temporarily unavailable"},
    FaultText{FileFault::timedOut, "Connection timed out"},
    FaultText{FileFault::badHandle, "Bad file descriptor"},
};

}  // namespace

const char* faultText(FileFault fault) noexcept {
    for (const auto& entry : faultTexts) {
        if (entry.fault == fault) return entry.text;
    }
    // Reached by a fault without a row, such as notReady or other; the result is never null.
    return "Unknown error";
}

}  // namespace flightplan::platform
