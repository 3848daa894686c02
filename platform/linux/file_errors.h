#pragma once
// The meaning of an errno value from open, write, ftruncate or close.
#include "platform/file_errors.h"

namespace flightplan::platform {

FileFault faultFromErrno(int error) noexcept;

}  // namespace flightplan::platform
