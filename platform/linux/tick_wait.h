#pragma once
// Waiting one tick of the device handshakes.
#include "platform/tick_length.h"

namespace flightplan::platform {

// Sleeps one tick. Returns early when a signal arrives, so the caller's
// throwIfInterrupted sees the note without a tick's delay.
void waitOneTick() noexcept;

}  // namespace flightplan::platform
