#include "platform/linux/printer_errors.h"

#include <array>
#include <cerrno>
#include <span>

namespace flightplan::platform {

namespace {

struct ErrnoMeaning {
    int error;
    PrinterCallFault fault;
};

// ENOSPC is the lp driver's word for out of paper. A device that is busy or
// not there yet, and a FIFO without a reader, are tried again.
constexpr std::array openMeanings{
    ErrnoMeaning{ENOSPC, PrinterCallFault::outOfPaper}, ErrnoMeaning{EINTR, PrinterCallFault::interrupted},
    ErrnoMeaning{ENXIO, PrinterCallFault::notYet},      ErrnoMeaning{EAGAIN, PrinterCallFault::notYet},
    ErrnoMeaning{EBUSY, PrinterCallFault::notYet},
};

constexpr std::array writeMeanings{
    ErrnoMeaning{ENOSPC, PrinterCallFault::outOfPaper},
    ErrnoMeaning{EINTR, PrinterCallFault::interrupted},
    ErrnoMeaning{EAGAIN, PrinterCallFault::notYet},
};

PrinterCallFault meaningIn(std::span<const ErrnoMeaning> meanings, int error) noexcept {
    for (const auto& entry : meanings) {
        if (entry.error == error) return entry.fault;
    }
    return PrinterCallFault::failed;
}

}  // namespace

PrinterCallFault printerOpenFault(int error) noexcept { return meaningIn(openMeanings, error); }
PrinterCallFault printerWriteFault(int error) noexcept { return meaningIn(writeMeanings, error); }

}  // namespace flightplan::platform
