/*
 * Hands out keys already decoded before it waits for more bytes, and goes round until the decoder
 * yields one or the input has ended.
 */
#include "terminal/key_loop.h"

#include "platform/signals.h"

namespace flightplan::terminal {

Key KeyLoop::nextKey() {
    for (;;) {
        platform::throwIfInterrupted();
        if (auto key = decoder_.take()) return *key;
        if (ended_) {
            decoder_.flush();
            if (auto key = decoder_.take()) return *key;
            return Key{KeyKind::enter};
        }
        const BytesRead read = wait_(decoder_.escapeOpen() ? std::optional(escapeWait) : std::nullopt);
        decoder_.feed(read.bytes);
        if (read.outcome == BytesRead::Outcome::timedOut) decoder_.flush();
        // Acted on in the next round, after the keys from the last bytes.
        ended_ = read.outcome == BytesRead::Outcome::ended;
    }
}

}  // namespace flightplan::terminal
