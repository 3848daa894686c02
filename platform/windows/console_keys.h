#pragma once
// The console's key events as the bytes a terminal sends for the keys of the
// PC's keyboard service, for the key decoder every port shares: the
// character in UTF-8, CR for Enter, DEL for Backspace, ESC for Esc, CSI D for
// Left (the editing key) and CSI Z for a key that gives no character (other
// arrows, function keys, Alt combinations: code 00h); lone modifier keys and
// releases give nothing.
#include <deque>
#include <optional>
#include <string>

#include <windows.h>

namespace flightplan::platform {

class ConsoleKeys {
public:
    // The keys of one event, as many times as it repeats.
    void add(const KEY_EVENT_RECORD& event);
    // The bytes of the keys added, oldest first, up to and including the
    // first Esc: a lone ESC is taken as Esc only when nothing follows it in
    // the same read, so the keys after it come with the next.
    std::string take();
    bool empty() const noexcept { return keys_.empty(); }

private:
    std::optional<std::string> bytesOf(const KEY_EVENT_RECORD& event);

    std::deque<std::string> keys_;
    bool highSurrogate_ = false;  // the first half of a character beyond 16 bits came
    wchar_t high_ = 0;
};

}  // namespace flightplan::platform
