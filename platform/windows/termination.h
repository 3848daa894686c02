#pragma once
// The Windows side of the end request: an event the console control handler
// sets, so that every wait of the run can wake on it.
#include <windows.h>

namespace flightplan::platform {

// Manual-reset; set from the moment the run is asked to end.
HANDLE terminationEvent() noexcept;

}  // namespace flightplan::platform
