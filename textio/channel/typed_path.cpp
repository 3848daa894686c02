/*
 * Converts file names between code page 437 bytes and UTF-8. A typed name becomes the UTF-8 of
 * each byte's glyph; the other way, a strict decoder takes one character at a time off the front
 * and yields one byte for each. Malformed input is never refused: its bytes turn into question
 * marks.
 */
#include "textio/channel/typed_path.h"

#include <cstdint>
#include <optional>

#include "platform/utf8.h"
#include "terminal/cp437.h"

namespace flightplan {

namespace {

bool continuesCharacter(char byte) noexcept { return platform::continuesUtf8(static_cast<std::uint8_t>(byte)); }

struct Decoded {
    char32_t character;
    std::size_t length;
};

// The character at the start of `utf8`, or none when its bytes are no
// well-formed UTF-8 (cut short, overlong, a surrogate, beyond U+10FFFF).
std::optional<Decoded> firstCharacter(std::string_view utf8) noexcept {
    const auto lead = static_cast<std::uint8_t>(utf8.front());
    if (lead < 0x80) return Decoded{lead, 1};
    const auto length = static_cast<std::size_t>(platform::utf8SequenceLength(lead));
    if (length == 0 || lead > 0xF4 || utf8.size() < length) return std::nullopt;
    // The mask keeps the lead byte's own bits: for length 3 it is 0x0F, so E2 82 AC goes from 2 to
    // 0x82 to U+20AC.
    char32_t character = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if (!continuesCharacter(utf8[i])) return std::nullopt;
        character = (character << 6) | (static_cast<std::uint8_t>(utf8[i]) & 0x3F);
    }
    if (!platform::wellFormedUtf8(character, static_cast<int>(length))) return std::nullopt;
    return Decoded{character, length};
}

}  // namespace

std::string pathFromTypedName(std::string_view typed) {
    std::string path;
    path.reserve(typed.size());
    for (const char byte : typed) {
        if (byte == '\0') break;
        terminal::appendGlyph(path, static_cast<std::uint8_t>(byte));
    }
    return path;
}

std::string shownFormOfPath(std::string_view path) {
    std::string shown;
    while (!path.empty()) {
        const auto decoded = firstCharacter(path);
        if (!decoded) {
            shown += '?';
            // Only one byte is dropped, so a good character right after a bad byte still shows: E2
            // 41 gives "?A".
            path.remove_prefix(1);
            continue;
        }
        path.remove_prefix(decoded->length);
        const auto byte = decoded->character < 0x80 ? static_cast<std::uint8_t>(decoded->character)
                                                    : terminal::cp437Byte(decoded->character).value_or('?');
        shown += static_cast<char>(byte);
    }
    return shown;
}

std::size_t pathCharacters(std::string_view path) noexcept {
    std::size_t characters = 0;
    // Nothing is decoded here, so a stray continuation byte counts as nothing although
    // shownFormOfPath shows it as "?".
    for (const char byte : path) characters += continuesCharacter(byte) ? 0u : 1u;
    return characters;
}

}  // namespace flightplan
