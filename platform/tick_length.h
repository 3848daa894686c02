#pragma once
// The wait unit of the device handshakes: one tick of the PC timer, 65536
// periods of its 1.193182 MHz clock (about 54.9 ms, 18.2 a second).
#include <chrono>

namespace flightplan::platform {

inline constexpr std::chrono::nanoseconds tickLength{54'925'494};

}  // namespace flightplan::platform
