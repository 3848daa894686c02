#pragma once
// Waiting one tick of the device handshakes: the page has its turn meanwhile.
#include "platform/pc_timer.h"
#include "platform/web/page_bridge.h"

namespace flightplan::platform {

inline void waitOneTick() { page::yieldToPage(static_cast<int>(systemTickMs.count())); }

}  // namespace flightplan::platform
