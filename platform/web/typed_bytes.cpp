#include "platform/web/typed_bytes.h"

#include "platform/signals.h"
#include "platform/web/page_bridge.h"

namespace flightplan::platform {

namespace {

// How long the page is left alone while nothing has been typed: it paints,
// takes the keys and runs its timers meanwhile.
constexpr int keyPollMs = 10;

}  // namespace

// The page queues what is typed; its queue is looked at between the page's turns.
BytesRead TypedBytes::wait(std::optional<std::chrono::milliseconds> limit) {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        const int count = page::takeTypedBytes(bytes_.data(), static_cast<int>(bytes_.size()));
        if (count > 0) return BytesRead{BytesRead::Outcome::bytes, {bytes_.data(), static_cast<std::size_t>(count)}};
        // Ctrl+C: the key loop ends the run.
        if (pendingTermination() != 0) return BytesRead{};
        if (limit && std::chrono::steady_clock::now() - start >= *limit)
            return BytesRead{BytesRead::Outcome::timedOut, {}};
        page::yieldToPage(keyPollMs);
    }
}

}  // namespace flightplan::platform
