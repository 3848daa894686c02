#include "platform/clock.h"

#include <algorithm>

#include <windows.h>

#include "platform/signals.h"
#include "platform/windows/termination.h"

namespace flightplan::platform {

namespace {

// A waitable timer, high-resolution where the system has them: the default
// timer granularity (about 15.6 ms) would stretch the beep's notes.
HANDLE makeTimer() noexcept {
#ifdef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
    if (HANDLE timer =
            CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS))
        return timer;
#endif
    return CreateWaitableTimerW(nullptr, TRUE, nullptr);
}

Instant now() { return std::chrono::steady_clock::now(); }

void sleepUntil(Instant until) {
    // Made at the first sleep and kept for the run.
    static const HANDLE timer = makeTimer();
    while (pendingTermination() == 0) {
        const auto left = until - now();
        if (left <= Duration::zero()) return;
        // Relative due time in 100 ns units, negative.
        LARGE_INTEGER due;
        due.QuadPart = -std::max<LONGLONG>(1, std::chrono::duration_cast<std::chrono::nanoseconds>(left).count() / 100);
        const HANDLE waits[] = {timer, terminationEvent()};
        if (timer == nullptr || !SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
            WaitForSingleObject(terminationEvent(),
                                static_cast<DWORD>(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
            continue;
        }
        WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    }
}

constexpr ClockCalls systemCalls{now, sleepUntil};

}  // namespace

const ClockCalls& systemClockCalls() noexcept { return systemCalls; }

}  // namespace flightplan::platform
