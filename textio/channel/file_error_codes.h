#pragma once
// The run-time error code of a failed file call, by what the failure means and
// whether the channel is a disk file or a device.
#include "platform/file_errors.h"
#include "textio/error_state.h"

namespace flightplan {

ErrorCode codeForFault(platform::FileFault fault, bool diskFile) noexcept;

// Raises the code of a failed call at `site`; a call that gave way to a
// signal ending the run throws platform::Interrupted instead.
[[noreturn]] void raiseFileFault(platform::FileFault fault, bool diskFile, Site site);

}  // namespace flightplan
