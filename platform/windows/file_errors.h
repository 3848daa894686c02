#pragma once
// The meaning of a GetLastError value from a file call.
#include <windows.h>

#include "platform/file_errors.h"

namespace flightplan::platform {

FileFault faultFromSystemError(DWORD error) noexcept;

}  // namespace flightplan::platform
