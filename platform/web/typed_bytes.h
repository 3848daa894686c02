#pragma once
// The key loop's wait for what the page's terminal widget sends.
#include "terminal/key_loop.h"

namespace flightplan::platform {

ByteWait typedBytes();

}  // namespace flightplan::platform
