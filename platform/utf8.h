#pragma once
// Characters as UTF-8, the form text crosses the terminal device in.
#include <cstdint>
#include <string>

namespace flightplan::platform {

// Appends a character as UTF-8.
void appendUtf8(std::string& out, char32_t character);

// Whether a byte continues a UTF-8 sequence rather than starting one.
constexpr bool continuesUtf8(std::uint8_t byte) noexcept { return (byte & 0xC0) == 0x80; }

// The bytes of the sequence a byte leads: 1 for ASCII, 2 to 4 by its high
// bits, 0 for a byte that continues one.
constexpr int utf8SequenceLength(std::uint8_t lead) noexcept {
    if (lead < 0x80) return 1;
    if (continuesUtf8(lead)) return 0;
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
}

// Whether a character decoded from a sequence of `length` bytes is
// well-formed UTF-8: in its shortest form, within Unicode, no surrogate.
constexpr bool wellFormedUtf8(char32_t character, int length) noexcept {
    constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    return length >= 1 && length <= 4 && character >= smallest[length] && character <= 0x10FFFF &&
           !(character >= 0xD800 && character <= 0xDFFF);
}

}  // namespace flightplan::platform
