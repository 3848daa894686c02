/*
 * Translates errno values into FileFault by a linear search of a constant table, keeping no state.
 */
#include "platform/linux/file_errors.h"

#include <array>
#include <cerrno>

namespace flightplan::platform {

namespace {

struct ErrnoMeaning {
    int error;
    FileFault fault;
};

// Each errno has one row, but several may share a fault: EMFILE and ENFILE both give
// tooManyOpenFiles. Keep ENOENT the only row for fileNotFound, since openForWriting takes that
// fault as leave to retry with O_CREAT.
constexpr std::array errnoMeanings{
    ErrnoMeaning{ENOENT, FileFault::fileNotFound},
    ErrnoMeaning{ENOTDIR, FileFault::pathNotFound},
    ErrnoMeaning{ELOOP, FileFault::pathNotFound},
    ErrnoMeaning{EACCES, FileFault::accessDenied},
    ErrnoMeaning{EPERM, FileFault::accessDenied},
    ErrnoMeaning{EISDIR, FileFault::accessDenied},
    ErrnoMeaning{EROFS, FileFault::writeProtected},
    ErrnoMeaning{ETXTBSY, FileFault::busy},
    ErrnoMeaning{EBUSY, FileFault::busy},
    ErrnoMeaning{EMFILE, FileFault::tooManyOpenFiles},
    ErrnoMeaning{ENFILE, FileFault::tooManyOpenFiles},
    ErrnoMeaning{ENOSPC, FileFault::noSpace},
    ErrnoMeaning{EDQUOT, FileFault::noSpace},
    ErrnoMeaning{EFBIG, FileFault::fileTooLarge},
    ErrnoMeaning{EIO, FileFault::ioFailure},
    ErrnoMeaning{EPIPE, FileFault::deviceFailure},
    ErrnoMeaning{ECONNRESET, FileFault::deviceFailure},
    ErrnoMeaning{ENXIO, FileFault::noDevice},
    ErrnoMeaning{ENODEV, FileFault::noDevice},
    ErrnoMeaning{ENOMEM, FileFault::outOfMemory},
    ErrnoMeaning{ENAMETOOLONG, FileFault::nameTooLong},
    ErrnoMeaning{EINTR, FileFault::interrupted},
    ErrnoMeaning{EAGAIN, FileFault::wouldBlock},
    ErrnoMeaning{ETIMEDOUT, FileFault::timedOut},
    ErrnoMeaning{EBADF, FileFault::badHandle},
};

}  // namespace

// Takes the value as an argument, so a caller can save errno before a close or stat overwrites it.
FileFault faultFromErrno(int error) noexcept {
    for (const auto& entry : errnoMeanings) {
        if (entry.error == error) return entry.fault;
    }
    // An errno without a row, such as EINVAL, still comes back as a fault, not as none.
    return FileFault::other;
}

}  // namespace flightplan::platform
