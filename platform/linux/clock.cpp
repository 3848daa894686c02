/*
 * Supplies the monotonic time and a sleep until a given instant, which a pending request to end
 * the run cuts short.
 */
#include "platform/clock.h"

#include <cerrno>
#include <ctime>

#include "platform/signals.h"

namespace flightplan::platform {

namespace {

// std::chrono::steady_clock is CLOCK_MONOTONIC on Linux.
Instant now() { return std::chrono::steady_clock::now(); }

void sleepUntil(Instant until) {
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::nanoseconds>(until.time_since_epoch());
    timespec wake{};
    wake.tv_sec = static_cast<time_t>(sinceEpoch.count() / 1'000'000'000);
    wake.tv_nsec = static_cast<long>(sinceEpoch.count() % 1'000'000'000);
    if (pendingTermination() != 0) return;
    // The wake time is absolute, so a sleep broken by some other signal goes on towards the same
    // instant and interruptions add no delay.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr) == EINTR) {
        if (pendingTermination() != 0) return;
    }
}

constexpr ClockCalls systemCalls{now, sleepUntil};

}  // namespace

const ClockCalls& systemClockCalls() noexcept { return systemCalls; }

}  // namespace flightplan::platform
