#pragma once
// The page's handles: its screen (standard output is the console's own
// terminal there) and the files a run writes, numbered from 1 up.
#include "platform/handle.h"

namespace flightplan::platform {

inline constexpr Handle pageScreen{0};

}  // namespace flightplan::platform
