#include "platform/windows/console_keys.h"

#include <algorithm>
#include <array>

#include "platform/utf8.h"

namespace flightplan::platform {

namespace {

constexpr std::uint8_t leftScanCode = 0x4B;
constexpr DWORD altKeys = LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED;
constexpr DWORD ctrlKeys = LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED;

constexpr std::string_view enter = "\r";
constexpr std::string_view backspace = "\x7f";
constexpr std::string_view escape = "\x1b";
constexpr std::string_view left = "\x1b[D";
constexpr std::string_view noCharacter = "\x1b[Z";
// Ctrl+Backspace gives character 7Fh, which as a byte would be Backspace: its
// glyph (U+2302) is read back as 7Fh.
constexpr std::string_view character7F = "\xE2\x8C\x82";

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

std::string utf8(char32_t character) {
    std::string out;
    appendUtf8(out, character);
    return out;
}

std::string characterBytes(char32_t character) {
    if (character == 0x7F) return std::string(character7F);
    return utf8(character);  // control characters included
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
    const auto key = bytesOf(event);
    if (!key) return;
    const int times = std::max<int>(1, event.wRepeatCount);
    for (int i = 0; i < times; ++i) keys_.push_back(*key);
}

std::string ConsoleKeys::take() {
    std::string bytes;
    while (!keys_.empty()) {
        const bool lone = keys_.front() == escape;
        bytes += keys_.front();
        keys_.pop_front();
        if (lone) break;
    }
    return bytes;
}

std::optional<std::string> ConsoleKeys::bytesOf(const KEY_EVENT_RECORD& event) {
    const wchar_t character = event.uChar.UnicodeChar;
    // A character typed as Alt and digits comes with the release of Alt.
    if (!event.bKeyDown) {
        if (event.wVirtualKeyCode == VK_MENU && character != 0) return characterBytes(character);
        return std::nullopt;
    }
    if (character == 0 && isSilent(event.wVirtualKeyCode)) return std::nullopt;
    if (isHighSurrogate(character)) {
        highSurrogate_ = true;
        high_ = character;
        return std::nullopt;
    }
    const bool pairEnds = isLowSurrogate(character) && highSurrogate_;
    highSurrogate_ = false;
    if (pairEnds)
        return utf8(0x10000 + ((static_cast<char32_t>(high_) - 0xD800) << 10) +
                    (static_cast<char32_t>(character) - 0xDC00));
    const DWORD modifiers = event.dwControlKeyState;
    // AltGr is Ctrl and right Alt: its characters are characters.
    if ((modifiers & altKeys) != 0 && (modifiers & ctrlKeys) == 0) {
        if (isKeypadDigit(event)) return std::nullopt;
        return std::string(noCharacter);
    }
    switch (character) {
    case 0x0D:
        return std::string(enter);
    case 0x08:
        return std::string(backspace);
    case 0x1B:
        return std::string(escape);
    default:
        break;
    }
    if (character != 0) return characterBytes(character);
    // Some consoles leave the character out of Esc: the key itself decides.
    if (event.wVirtualKeyCode == VK_ESCAPE) return std::string(escape);
    const bool isLeft = event.wVirtualScanCode == leftScanCode || event.wVirtualKeyCode == VK_LEFT;
    if (isLeft && (modifiers & ctrlKeys) == 0) return std::string(left);
    return std::string(noCharacter);
}

}  // namespace flightplan::platform
