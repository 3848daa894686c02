#pragma once
// The wait unit of the device handshakes: one tick of the PC timer, 65536
// periods of its 1.193182 MHz clock (about 54.9 ms, 18.2 a second).
#include <chrono>

namespace flightplan::platform {

inline constexpr std::chrono::nanoseconds tickLength{54'925'494};

// Sleeps one tick. Returns early when a signal arrives, so the caller's
// throwIfInterrupted sees the note without a tick's delay.
void waitOneTick() noexcept;

// The same, ending as soon as the handle can take bytes again (-1: never).
void waitOneTickOrWritable(int handle) noexcept;

}  // namespace flightplan::platform
