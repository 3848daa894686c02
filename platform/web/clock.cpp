#include "platform/clock.h"

#include <algorithm>

#include "platform/signals.h"
#include "platform/web/page_bridge.h"

namespace flightplan::platform {

namespace {

Instant now() { return std::chrono::steady_clock::now(); }

// The page goes on while the run sleeps: it paints, takes keys and plays.
void sleepUntil(Instant until) {
    while (pendingTermination() == 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now());
        if (left.count() <= 0) return;
        page::yieldToPage(static_cast<int>(std::min<long long>(left.count(), 20)));
    }
}

constexpr ClockCalls pageClockCalls{now, sleepUntil};

}  // namespace

const ClockCalls& systemClockCalls() noexcept { return pageClockCalls; }

}  // namespace flightplan::platform
