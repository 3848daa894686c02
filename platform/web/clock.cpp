#include "platform/clock.h"

#include <algorithm>

#include "platform/signals.h"
#include "platform/web/page_bridge.h"

namespace flightplan::platform {

namespace {

// The page goes on while the run sleeps: it paints, takes keys and plays.
class PageClock final : public Clock {
public:
    Instant now() override { return std::chrono::steady_clock::now(); }

    void sleepUntil(Instant until) override {
        while (pendingTermination() == 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now());
            if (left.count() <= 0) return;
            page::yieldToPage(static_cast<int>(std::min<long long>(left.count(), 20)));
        }
    }
};

}  // namespace

Clock& systemClock() noexcept {
    static PageClock clock;
    return clock;
}

}  // namespace flightplan::platform
