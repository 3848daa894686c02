#include "platform/windows/console_keys.h"

#include <algorithm>
#include <array>

#include "terminal/cp437.h"

namespace flightplan::platform {

namespace {

constexpr std::uint8_t leftScanCode = 0x4B;
constexpr DWORD altKeys = LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED;
constexpr DWORD ctrlKeys = LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED;

// Keys without a character that the keyboard service never hands over: the
// modifiers and locks, and the keys a PC keyboard does not have.
constexpr std::array<WORD, 16> silentKeys{
    VK_SHIFT, VK_CONTROL, VK_MENU,     VK_CAPITAL,    VK_NUMLOCK, VK_SCROLL, VK_LWIN,     VK_RWIN,
    VK_APPS,  VK_PAUSE,   VK_SNAPSHOT, VK_PROCESSKEY, VK_LSHIFT,  VK_RSHIFT, VK_LCONTROL, VK_RCONTROL,
};

bool isSilent(WORD virtualKey) {
    // Browser, volume, media and launch keys.
    if (virtualKey >= VK_BROWSER_BACK && virtualKey <= VK_LAUNCH_APP2) return true;
    return std::find(silentKeys.begin(), silentKeys.end(), virtualKey) != silentKeys.end();
}

std::uint8_t byteOf(wchar_t character) {
    if (character < 0x80) return static_cast<std::uint8_t>(character);  // control characters included
    return cp437Byte(static_cast<char32_t>(character)).value_or(0);
}

// Keypad digits held with Alt build a character code instead.
bool isKeypadDigit(const KEY_EVENT_RECORD& event) {
    const WORD scan = event.wVirtualScanCode;
    return (event.dwControlKeyState & ENHANCED_KEY) == 0 && scan >= 0x47 && scan <= 0x52 && scan != 0x4A &&
           scan != 0x4E;
}

bool isHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

void ConsoleKeys::add(const KEY_EVENT_RECORD& event) {
    const auto key = keyOf(event);
    if (!key) return;
    const int times = std::max<int>(1, event.wRepeatCount);
    for (int i = 0; i < times; ++i) keys_.push_back(*key);
}

std::optional<Key> ConsoleKeys::take() {
    if (keys_.empty()) return std::nullopt;
    const Key key = keys_.front();
    keys_.pop_front();
    return key;
}

std::optional<Key> ConsoleKeys::keyOf(const KEY_EVENT_RECORD& event) {
    const wchar_t character = event.uChar.UnicodeChar;
    // A character typed as Alt and digits comes with the release of Alt.
    if (!event.bKeyDown) {
        if (event.wVirtualKeyCode == VK_MENU && character != 0) return Key{KeyKind::character, byteOf(character)};
        return std::nullopt;
    }
    if (character == 0 && isSilent(event.wVirtualKeyCode)) return std::nullopt;
    if (isHighSurrogate(character)) {
        highSurrogate_ = true;
        return std::nullopt;
    }
    const bool pairEnds = isLowSurrogate(character) && highSurrogate_;
    highSurrogate_ = false;
    if (pairEnds) return Key{KeyKind::character, 0};  // code page 437 has nothing beyond 16 bits
    const DWORD modifiers = event.dwControlKeyState;
    // AltGr is Ctrl and right Alt: its characters are characters.
    if ((modifiers & altKeys) != 0 && (modifiers & ctrlKeys) == 0) {
        if (isKeypadDigit(event)) return std::nullopt;
        return Key{KeyKind::character, 0};
    }
    switch (character) {
    case 0x0D:
        return Key{KeyKind::enter};
    case 0x08:
        return Key{KeyKind::backspace};
    case 0x1B:
        return Key{KeyKind::escape};
    default:
        break;
    }
    if (character != 0) return Key{KeyKind::character, byteOf(character)};
    // Some consoles leave the character out of Esc: the key itself decides.
    if (event.wVirtualKeyCode == VK_ESCAPE) return Key{KeyKind::escape};
    const bool left = event.wVirtualScanCode == leftScanCode || event.wVirtualKeyCode == VK_LEFT;
    if (left && (modifiers & ctrlKeys) == 0) return Key{KeyKind::left};
    return Key{KeyKind::character, 0};
}

}  // namespace flightplan::platform
