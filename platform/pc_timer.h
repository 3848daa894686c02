#pragma once
// The PC's programmable interval timer, whose figures the programs keep: its
// input clock, and the system tick of 65536 counts of it (about 54.9 ms, 18.2
// a second) that times the beep and the device handshakes.
#include <chrono>
#include <cstdint>

namespace flightplan::platform {

inline constexpr std::int64_t timerInputHz = 1'193'182;

// A span of `counts` periods of the input clock, rounded down.
constexpr std::chrono::nanoseconds timerCounts(std::int64_t counts) noexcept {
    return std::chrono::nanoseconds{counts * 1'000'000'000 / timerInputHz};
}

inline constexpr std::chrono::nanoseconds systemTick = timerCounts(65536);

// The tick in whole milliseconds, rounded up, for the waits that count in
// no finer unit: a tick waited is never shorter than the PC's.
inline constexpr std::chrono::milliseconds systemTickMs = std::chrono::ceil<std::chrono::milliseconds>(systemTick);

}  // namespace flightplan::platform
