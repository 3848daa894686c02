/*
 * Turns a system error number into a FileFault by searching a constant table from the top. Several
 * numbers share one fault, so callers deal with kinds of failure: a full disk and an exhausted
 * quota both come out as noSpace. The table sees the number alone and not the call it came from,
 * so a caller for whom a number means something special has to test it first, as lockFile does
 * with ERROR_LOCK_VIOLATION, which here means busy.
 */
#include "platform/windows/file_errors.h"

#include <array>

namespace flightplan::platform {

namespace {

// A plain pair of constants, so the whole table can be constexpr and is ready before any code
// runs.
struct ErrorMeaning {
    DWORD error;
    FileFault fault;
};

// ERROR_DISK_QUOTA_EXCEEDED, which MinGW's headers lack.
constexpr DWORD diskQuotaExceeded = 1295;

// What each error of a file call means; anything else is other.
constexpr std::array errorMeanings{
    ErrorMeaning{ERROR_FILE_NOT_FOUND, FileFault::fileNotFound},
    ErrorMeaning{ERROR_PATH_NOT_FOUND, FileFault::pathNotFound},
    ErrorMeaning{ERROR_INVALID_NAME, FileFault::pathNotFound},
    ErrorMeaning{ERROR_BAD_PATHNAME, FileFault::pathNotFound},
    ErrorMeaning{ERROR_DIRECTORY, FileFault::pathNotFound},
    ErrorMeaning{ERROR_TOO_MANY_OPEN_FILES, FileFault::tooManyOpenFiles},
    ErrorMeaning{ERROR_INVALID_HANDLE, FileFault::badHandle},
    ErrorMeaning{ERROR_ACCESS_DENIED, FileFault::accessDenied},
    ErrorMeaning{ERROR_NOT_ENOUGH_MEMORY, FileFault::outOfMemory},
    ErrorMeaning{ERROR_OUTOFMEMORY, FileFault::outOfMemory},
    ErrorMeaning{ERROR_INVALID_DRIVE, FileFault::noDevice},
    ErrorMeaning{ERROR_BAD_UNIT, FileFault::noDevice},
    ErrorMeaning{ERROR_DEVICE_NOT_CONNECTED, FileFault::noDevice},
    ErrorMeaning{ERROR_WRITE_PROTECT, FileFault::writeProtected},
    ErrorMeaning{ERROR_NOT_READY, FileFault::notReady},
    ErrorMeaning{ERROR_CRC, FileFault::ioFailure},
    ErrorMeaning{ERROR_SEEK, FileFault::ioFailure},
    ErrorMeaning{ERROR_NOT_DOS_DISK, FileFault::ioFailure},
    ErrorMeaning{ERROR_SECTOR_NOT_FOUND, FileFault::ioFailure},
    ErrorMeaning{ERROR_WRITE_FAULT, FileFault::ioFailure},
    ErrorMeaning{ERROR_READ_FAULT, FileFault::ioFailure},
    ErrorMeaning{ERROR_IO_DEVICE, FileFault::ioFailure},
    ErrorMeaning{ERROR_GEN_FAILURE, FileFault::deviceFailure},
    ErrorMeaning{ERROR_SHARING_VIOLATION, FileFault::busy},
    ErrorMeaning{ERROR_LOCK_VIOLATION, FileFault::busy},
    ErrorMeaning{ERROR_USER_MAPPED_FILE, FileFault::busy},
    ErrorMeaning{ERROR_HANDLE_DISK_FULL, FileFault::noSpace},
    ErrorMeaning{ERROR_DISK_FULL, FileFault::noSpace},
    ErrorMeaning{diskQuotaExceeded, FileFault::noSpace},
    ErrorMeaning{ERROR_FILE_TOO_LARGE, FileFault::fileTooLarge},
    // A pipe whose reader has gone: closed (109), being closed (232), or
    // never connected again (233, as wine reports a reader that has ended).
    ErrorMeaning{ERROR_BROKEN_PIPE, FileFault::deviceFailure},
    ErrorMeaning{ERROR_NO_DATA, FileFault::deviceFailure},
    ErrorMeaning{ERROR_PIPE_NOT_CONNECTED, FileFault::deviceFailure},
    ErrorMeaning{ERROR_FILENAME_EXCED_RANGE, FileFault::nameTooLong},
    ErrorMeaning{ERROR_BUFFER_OVERFLOW, FileFault::nameTooLong},
    ErrorMeaning{ERROR_OPERATION_ABORTED, FileFault::interrupted},
};

}  // namespace

// Takes the number as an argument instead of asking GetLastError, so a caller can keep it and look
// at it first. It is meant for use after a failure: ERROR_SUCCESS has no row, so 0 gives other and
// not none.
FileFault faultFromSystemError(DWORD error) noexcept {
    for (const auto& entry : errorMeanings) {
        // The first match wins, so a second row for the same number would have no effect.
        if (entry.error == error) return entry.fault;
    }
    return FileFault::other;
}

}  // namespace flightplan::platform
