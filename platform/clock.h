#pragma once
// Time for the tone service: a monotonic clock and an absolute sleep, behind
// an interface so the beep's timing can be tested with a clock of our own.
#include <chrono>

namespace flightplan::platform {

using Instant = std::chrono::steady_clock::time_point;
using Duration = std::chrono::steady_clock::duration;

class Clock {
public:
    virtual Instant now() = 0;
    // Sleeps until `until`; returns early only when a signal asked the run to end.
    virtual void sleepUntil(Instant until) = 0;

protected:
    ~Clock() = default;
};

// The steady clock of the system.
Clock& systemClock() noexcept;

}  // namespace flightplan::platform
