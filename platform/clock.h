#pragma once
// Time for the tone service and the console's frame pacing: a monotonic
// clock and an absolute sleep, as a table of calls so tests can put a clock
// of their own in its place and time the beep and the frames exactly.
#include <chrono>

namespace flightplan::platform {

using Instant = std::chrono::steady_clock::time_point;
using Duration = std::chrono::steady_clock::duration;

struct ClockCalls {
    Instant (*now)();
    // Sleeps until `until`; returns early only when a signal asked the run to end.
    void (*sleepUntil)(Instant until);
};

// The port's steady clock.
const ClockCalls& systemClockCalls() noexcept;

}  // namespace flightplan::platform
