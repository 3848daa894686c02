#pragma once
// Keys as the line editor sees them: a character code, or one of the editing
// keys. A key with no character (arrows other than Left, Home, function keys,
// Alt combinations) is a character key with code 00h.
#include <cstdint>

#include "platform/terminal_device.h"

namespace flightplan::terminal {

enum class KeyKind : std::uint8_t { character, enter, backspace, left, escape };

struct Key {
    KeyKind kind = KeyKind::character;
    std::uint8_t code = 0;  // the code page 437 byte, for character keys
    friend bool operator==(const Key&, const Key&) = default;
};

// Thrown by nextKey when the keys cannot be read (platform/terminal_device.h).
using platform::KeysUnreadable;

class KeySource {
public:
    // Waits for the next key. A signal that asks the run to end makes it
    // throw Interrupted, however many keys are already waiting; after the
    // end of input every key is Enter; a failed read throws KeysUnreadable.
    virtual Key nextKey() = 0;

protected:
    ~KeySource() = default;
};

}  // namespace flightplan::terminal
