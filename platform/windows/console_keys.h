#pragma once
// The console's key events as the keys of the PC's keyboard service: the
// character, or code 00h for a key that gives none (Left arrow, scan code
// 4Bh, is the editing key); Alt combinations are 00h; lone modifier keys and
// releases give nothing.
#include <deque>
#include <optional>

#include <windows.h>

#include "terminal/key_source.h"

namespace flightplan::platform {

class ConsoleKeys {
public:
    // The keys of one event, as many times as it repeats.
    void add(const KEY_EVENT_RECORD& event);
    std::optional<Key> take();

private:
    std::optional<Key> keyOf(const KEY_EVENT_RECORD& event);

    std::deque<Key> keys_;
    bool highSurrogate_ = false;  // the first half of a character beyond 16 bits came
};

}  // namespace flightplan::platform
