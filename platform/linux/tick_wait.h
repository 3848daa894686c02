#pragma once
// The wait unit of the device handshakes: one tick of the PC timer.
#include "platform/pc_timer.h"

namespace flightplan::platform {

// Sleeps one tick. Returns early when a signal arrives, so the caller's
// throwIfInterrupted sees the note without a tick's delay.
void waitOneTick() noexcept;

}  // namespace flightplan::platform
