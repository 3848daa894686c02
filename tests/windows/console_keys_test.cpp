// The console's key events as the PC keyboard service's keys, through the
// bytes the console's device hands the key decoder.
#include "platform/windows/console_keys.h"

#include <gtest/gtest.h>

#include <vector>

#include "terminal/key_decoder.h"

namespace flightplan::platform {
namespace {

// The defaults describe a single press without modifiers; a character of 0 stands for a key that
// produces none.
KEY_EVENT_RECORD event(WORD virtualKey, WORD scanCode, wchar_t character, DWORD modifiers = 0, bool down = true,
                       WORD repeat = 1) {
    KEY_EVENT_RECORD record{};
    record.bKeyDown = down;
    record.wRepeatCount = repeat;
    record.wVirtualKeyCode = virtualKey;
    record.wVirtualScanCode = scanCode;
    record.uChar.UnicodeChar = character;
    record.dwControlKeyState = modifiers;
    return record;
}

using terminal::Key;
using terminal::KeyKind;

// What the key loop makes of them: each read's bytes, the open escape of a
// read that ends in one taken as it stands (the device's next wait times out).
std::vector<Key> keysOf(std::initializer_list<KEY_EVENT_RECORD> events) {
    ConsoleKeys keys;
    for (const auto& each : events) keys.add(each);
    terminal::KeyDecoder decoder(terminal::KeyDecoder::Mode::terminal);
    while (!keys.empty()) {
        decoder.feed(keys.take());
        decoder.flush();
    }
    std::vector<Key> out;
    while (auto key = decoder.take()) out.push_back(*key);
    return out;
}

// The code is a code page 437 byte; 0 is expected for keys and characters that have no such byte.
Key character(std::uint8_t code) { return Key{KeyKind::character, code}; }

TEST(ConsoleKeys, EachKeyAsTheKeyboardServiceGivesIt) {
    struct Case {
        const char* what;
        KEY_EVENT_RECORD event;
        Key expected;
    };
    // Neither scan code nor character decides alone. Left and keypad 4 share scan code 0x4B and
    // differ by character; Esc is known even without its character; Alt+X gives 0 although its
    // record carries an "x". AltGr arrives as right Alt with left Ctrl, yet its character counts.
    const Case cases[] = {
        {"letter", event('A', 0x1E, L'a'), character('a')},
        {"Enter", event(VK_RETURN, 0x1C, L'\r'), Key{KeyKind::enter}},
        {"Ctrl+M is Enter too", event('M', 0x32, L'\r', LEFT_CTRL_PRESSED), Key{KeyKind::enter}},
        {"Backspace", event(VK_BACK, 0x0E, L'\b'), Key{KeyKind::backspace}},
        {"Esc", event(VK_ESCAPE, 0x01, 0x1B), Key{KeyKind::escape}},
        {"Esc without its character", event(VK_ESCAPE, 0x01, 0), Key{KeyKind::escape}},
        {"Left arrow", event(VK_LEFT, 0x4B, 0, ENHANCED_KEY), Key{KeyKind::left}},
        {"Left on the keypad", event(VK_LEFT, 0x4B, 0), Key{KeyKind::left}},
        {"keypad 4 with Num Lock", event(VK_NUMPAD4, 0x4B, L'4', NUMLOCK_ON), character('4')},
        {"Ctrl+Left", event(VK_LEFT, 0x4B, 0, LEFT_CTRL_PRESSED | ENHANCED_KEY), character(0)},
        {"Right arrow", event(VK_RIGHT, 0x4D, 0, ENHANCED_KEY), character(0)},
        {"F1", event(VK_F1, 0x3B, 0), character(0)},
        {"Alt+X", event('X', 0x2D, L'x', LEFT_ALT_PRESSED), character(0)},
        {"AltGr+Q gives @", event('Q', 0x10, L'@', RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED), character('@')},
        {"Tab", event(VK_TAB, 0x0F, L'\t'), character(0x09)},
        {"Ctrl+Z", event('Z', 0x2C, 0x1A, LEFT_CTRL_PRESSED), character(0x1A)},
        {"Ctrl+Backspace", event(VK_BACK, 0x0E, 0x7F, LEFT_CTRL_PRESSED), character(0x7F)},
        {"degree sign", event(0, 0, L'°'), character(0xF8)},
        {"no glyph in code page 437", event(0, 0, L'€'), character(0)},
    };
    for (const auto& each : cases) {
        const auto keys = keysOf({each.event});
        // A key with code 0 is still delivered as one key; the size is asserted first because
        // keys[0] needs an element.
        ASSERT_EQ(keys.size(), 1u) << each.what;
        EXPECT_EQ(keys[0], each.expected) << each.what;
    }
}

// Unlike F1, which yields a character with code 0, a modifier pressed alone yields no key. The
// last event is the release of a letter, ignored even though it carries its character.
TEST(ConsoleKeys, ModifiersAndReleasesGiveNothing) {
    EXPECT_TRUE(keysOf({event(VK_SHIFT, 0x2A, 0), event(VK_CONTROL, 0x1D, 0), event(VK_MENU, 0x38, 0),
                        event(VK_CAPITAL, 0x3A, 0), event('A', 0x1E, L'a', 0, false)})
                    .empty());
}

TEST(ConsoleKeys, RepeatsAndComposedCharacters) {
    // A held key comes once with its repeat count.
    EXPECT_EQ(keysOf({event('B', 0x30, L'b', 0, true, 3)}),
              (std::vector<Key>{character('b'), character('b'), character('b')}));
    // Alt and keypad digits: nothing until Alt is released with the character.
    EXPECT_EQ(keysOf({event(VK_MENU, 0x38, 0, LEFT_ALT_PRESSED), event(VK_NUMPAD2, 0x50, 0, LEFT_ALT_PRESSED),
                      event(VK_MENU, 0x38, L'é', 0, false)}),
              (std::vector<Key>{character(0x82)}));
    // Esc and the keys after it in one read are keys of their own, never a sequence.
    EXPECT_EQ(keysOf({event(VK_ESCAPE, 0x01, 0x1B), event(0, 0, L'['), event('D', 0x20, L'd')}),
              (std::vector<Key>{Key{KeyKind::escape}, character('['), character('d')}));
    // A character beyond 16 bits arrives in two halves and is one key.
    EXPECT_EQ(keysOf({event(0, 0, 0xD83D), event(0, 0, 0xDE00), event('A', 0x1E, L'a')}),
              (std::vector<Key>{character(0), character('a')}));
}

}  // namespace
}  // namespace flightplan::platform
