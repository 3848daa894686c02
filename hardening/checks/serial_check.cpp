/*
 * Feeds fuzz bytes to the serial option parser and checks what it accepts. The raw bytes need only
 * give values in range; their upper-case form, if accepted, is also written out in full, parsed
 * again, then parsed once more with blanks added. Both readings must equal the first, so parsing
 * may not depend on which fields were left out or how they were spaced.
 */
#include <algorithm>
#include <string>

#include "hardening/checks/fuzz_checks.h"
#include "textio/channel/serial_options.h"

namespace flightplan::hardening {

namespace {

constexpr std::uint32_t speeds[] = {75, 110, 150, 300, 600, 1200, 1800, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

// Holds for any accepted text, whatever its source; a refused text never gets here.
void checkValid(const SerialOptions& o) {
    require(std::find(std::begin(speeds), std::end(speeds), o.speed) != std::end(speeds), "speed outside the table");
    require(o.dataBits >= 5 && o.dataBits <= 8, "data bits outside 5 to 8");
    require(o.stopBits == 1 || o.stopBits == 2, "stop bits other than 1 or 2");
    require(static_cast<int>(o.parity) <= static_cast<int>(platform::Parity::space), "parity outside the table");
    const unsigned longest = std::max({o.ctsTimeout, o.dsrTimeout, o.cdTimeout});
    // The three time-outs share one tick count, taken from the longest. 1000 gives 1000 / 50 = 20,
    // and the set lowest bit makes it 21; anything under 50 gives 1, so the count is never zero.
    require(handshakeTicks(o) == ((longest / 50) | 1u),
            "handshake ticks not the longest time-out / 50, lowest bit set");
}

char parityLetter(platform::Parity parity) {
    switch (parity) {
    case platform::Parity::none:
        return 'N';
    case platform::Parity::odd:
        return 'O';
    case platform::Parity::even:
        return 'E';
    case platform::Parity::mark:
        return 'M';
    case platform::Parity::space:
        return 'S';
    }
    return '?';
}

// The options written out in full, in the documented syntax.
std::string spelled(const SerialOptions& o) {
    std::string text = std::to_string(o.speed) + ',' + parityLetter(o.parity) + ',' + std::to_string(o.dataBits) + ',' +
                       std::to_string(o.stopBits);
    // RS is the one flag written when its field is false: it stands for RTS not being raised.
    if (!o.raiseRts) text += ",RS";
    // The time-outs are written even when zero, so the second reading does not lean on the
    // parser's defaults.
    text += ",CS" + std::to_string(o.ctsTimeout);
    text += ",DS" + std::to_string(o.dsrTimeout);
    text += ",CD" + std::to_string(o.cdTimeout);
    if (o.lineFeedAfterReturn) text += ",LF";
    if (o.checkParity) text += ",PE";
    if (o.dtrAfterClose) text += ",DT";
    return text;
}

// The same fields with blanks of every kind before each of them.
std::string withBlanks(const std::string& text, std::uint8_t pattern) {
    static constexpr char blanks[] = {' ', '\t', '\n'};
    std::string out;
    const auto blank = [&](int i) {
        // One to three blanks, with length and kind both changing from field to field. Pattern 5
        // gives three newlines before the first field, three spaces before the second and two tabs
        // before the third.
        const auto length = static_cast<std::size_t>(1 + (pattern >> (i % 4)) % 3);
        return std::string(length, blanks[static_cast<std::size_t>((pattern + i) % 3)]);
    };
    int field = 0;
    out += blank(field++);
    for (const char c : text) {
        out += c;
        if (c == ',') out += blank(field++);
    }
    return out;
}

}  // namespace

void checkSerialOptions(const std::uint8_t* data, std::size_t size) {
    const std::string_view raw(reinterpret_cast<const char*>(data), size);
    if (const auto options = parseSerialOptions(raw)) checkValid(*options);

    // As the channel hands it over: upper case.
    std::string text(raw);
    // Only ASCII letters change, so the result does not hang on the locale and other bytes reach
    // the parser untouched.
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const auto options = parseSerialOptions(text);
    if (!options) return;
    checkValid(*options);

    const std::string full = spelled(*options);
    const auto again = parseSerialOptions(full);
    require(again.has_value(), "the options written out in full are refused");
    require(*again == *options, "the options written out in full read differently");
    // Empty input has no first byte to read, so the pattern is then 0.
    const auto blanked = parseSerialOptions(withBlanks(full, size ? data[0] : 0));
    require(blanked.has_value() && *blanked == *options, "blanks before the fields change the options");
}

}  // namespace flightplan::hardening
