#pragma once
// Waiting one tick of the device handshakes.
#include "platform/pc_timer.h"

namespace flightplan::platform {

// Sleeps one tick; returns early when the run is asked to end, so the
// caller's throwIfInterrupted sees the note without a tick's delay.
void waitOneTick() noexcept;

}  // namespace flightplan::platform
