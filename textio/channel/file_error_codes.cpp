/*
 * Turns a failed file call into a run-time error. raiseFileFault first lets a signal that cut the
 * call short throw, then gets its code from codeForFault, which searches one constant table by
 * fault and takes the disk or the device column. Nothing here keeps state between calls.
 */
#include "textio/channel/file_error_codes.h"

#include <array>

#include "platform/signals.h"
#include "textio/channel/fault_table.h"

namespace flightplan {

namespace {

using platform::FileFault;

// rowFor compares a member called `fault`, so that name has to stay.
struct FaultCodes {
    FileFault fault;
    ErrorCode onDisk;
    ErrorCode onDevice;
};

// The two columns differ in three rows only: on a disk noSpace and fileTooLarge are diskFull and
// ioFailure is mediaFailure, while a device gets deviceIoError for each.
constexpr std::array faultCodes{
    FaultCodes{FileFault::fileNotFound, ErrorCode::fileNotFound, ErrorCode::fileNotFound},
    FaultCodes{FileFault::pathNotFound, ErrorCode::pathNotFound, ErrorCode::pathNotFound},
    FaultCodes{FileFault::accessDenied, ErrorCode::accessDenied, ErrorCode::accessDenied},
    FaultCodes{FileFault::writeProtected, ErrorCode::writeProtected, ErrorCode::writeProtected},
    FaultCodes{FileFault::busy, ErrorCode::writeProtected, ErrorCode::writeProtected},
    FaultCodes{FileFault::tooManyOpenFiles, ErrorCode::tooManyFiles, ErrorCode::tooManyFiles},
    FaultCodes{FileFault::noSpace, ErrorCode::diskFull, ErrorCode::deviceIoError},
    FaultCodes{FileFault::fileTooLarge, ErrorCode::diskFull, ErrorCode::deviceIoError},
    FaultCodes{FileFault::ioFailure, ErrorCode::mediaFailure, ErrorCode::deviceIoError},
    FaultCodes{FileFault::deviceFailure, ErrorCode::deviceIoError, ErrorCode::deviceIoError},
    FaultCodes{FileFault::noDevice, ErrorCode::deviceUnavailable, ErrorCode::deviceUnavailable},
    FaultCodes{FileFault::notReady, ErrorCode::driveNotReady, ErrorCode::driveNotReady},
    FaultCodes{FileFault::outOfMemory, ErrorCode::outOfMemory, ErrorCode::outOfMemory},
    FaultCodes{FileFault::nameTooLong, ErrorCode::badFileName, ErrorCode::badFileName},
    FaultCodes{FileFault::locked, ErrorCode::writeProtected, ErrorCode::writeProtected},
    FaultCodes{FileFault::timedOut, ErrorCode::deviceTimeout, ErrorCode::deviceTimeout},
    FaultCodes{FileFault::unusableName, ErrorCode::badFileName, ErrorCode::badFileName},
};

}  // namespace

ErrorCode codeForFault(platform::FileFault fault, bool diskFile) noexcept {
    const FaultCodes* row = rowFor(faultCodes, fault);
    // A fault without a row, such as interrupted, becomes accessDenied for disks and devices
    // alike.
    if (row == nullptr) return ErrorCode::accessDenied;
    return diskFile ? row->onDisk : row->onDevice;
}

void raiseFileFault(platform::FileFault fault, bool diskFile, Site site) {
    // This returns when no signal is pending, and the fault is then raised as accessDenied.
    if (fault == FileFault::interrupted) platform::throwIfInterrupted();
    raiseError(codeForFault(fault, diskFile), site);
}

}  // namespace flightplan
