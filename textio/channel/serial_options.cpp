/*
 * Turns the text after a port name into SerialOptions, and derives the handshake length and the
 * line settings from them. parseSerialOptions starts from the defaults and hands one field after
 * another to a positional or a keyword parser. The parsers share one Fields cursor, so whatever a
 * parser leaves unread is what the main loop tests next, and that must be a comma or the end. A
 * parser returns false on a bad field, and the half-filled options are then dropped.
 */
#include "textio/channel/serial_options.h"

#include <algorithm>
#include <array>
#include <utility>

namespace flightplan {

namespace {

constexpr std::array<std::pair<char, platform::Parity>, 5> parities{{
    {'S', platform::Parity::space},
    {'O', platform::Parity::odd},
    {'M', platform::Parity::mark},
    {'E', platform::Parity::even},
    {'N', platform::Parity::none},
}};

bool isBlank(char c) noexcept { return c == ' ' || c == '\t' || c == '\n'; }
bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }

// Walks the text field by field.
class Fields {
public:
    explicit Fields(std::string_view text) noexcept : rest_(text) {}

    void skipBlanks() noexcept {
        while (!rest_.empty() && isBlank(rest_.front())) rest_.remove_prefix(1);
    }
    bool atEnd() const noexcept { return rest_.empty(); }
    bool atFieldEnd() const noexcept { return rest_.empty() || rest_.front() == ','; }
    char peek() const noexcept { return rest_.front(); }
    // Needs text left, as peek does: callers test atEnd or atFieldEnd first.
    char take() noexcept {
        const char c = rest_.front();
        rest_.remove_prefix(1);
        return c;
    }

    // A decimal number, saturated at `limit`; nothing when no digit is here.
    std::optional<std::uint32_t> number(std::uint32_t limit) noexcept {
        if (rest_.empty() || !isDigit(rest_.front())) return std::nullopt;
        std::uint32_t value = 0;
        // Cutting at each digit keeps value * 10 + 9 far below the 32-bit limit however many
        // digits follow: with limit 65535, "70000" reaches 7000, then 70000, which becomes 65535.
        while (!rest_.empty() && isDigit(rest_.front()))
            value = std::min<std::uint32_t>(limit, value * 10 + static_cast<std::uint32_t>(take() - '0'));
        return value;
    }

private:
    std::string_view rest_;
};

// A speed also sets the stop bits, so it has to be parsed before the stop-bits field, which can
// then replace them.
bool parseSpeed(Fields& fields, SerialOptions& options) {
    const auto speed = fields.number(1'000'000);
    const auto& known = platform::serialSpeeds;
    if (!speed || std::find(known.begin(), known.end(), *speed) == known.end()) return false;
    options.speed = *speed;
    options.stopBits = *speed <= 110 ? 1 : 2;
    return true;
}

bool parseParity(Fields& fields, SerialOptions& options) {
    const char letter = fields.take();
    const auto* found =
        std::find_if(parities.begin(), parities.end(), [&](const auto& p) { return p.first == letter; });
    if (found == parities.end()) return false;
    options.parity = found->second;
    return true;
}

// Takes a single character: in "75" the 7 is accepted, and the main loop then fails on the 5,
// where it expects a comma.
bool parseDigit(Fields& fields, std::uint8_t low, std::uint8_t high, std::uint8_t& into) {
    const char digit = fields.take();
    if (digit < '0' + low || digit > '0' + high) return false;
    into = static_cast<std::uint8_t>(digit - '0');
    return true;
}

bool parsePositional(int position, Fields& fields, SerialOptions& options) {
    switch (position) {
    case 0:
        return parseSpeed(fields, options);
    case 1:
        return parseParity(fields, options);
    case 2:
        return parseDigit(fields, 5, 8, options.dataBits);
    default:
        return parseDigit(fields, 1, 2, options.stopBits);
    }
}

// A time-out keyword's number: right after the letters, none counts as 0,
// anything above 65535 as 65535.
std::uint16_t timeoutAfterKeyword(Fields& fields) noexcept {
    return static_cast<std::uint16_t>(fields.number(65535).value_or(0));
}

// Packs two letters into one number that can serve as a case label: 'R' (0x52) and 'S' (0x53) give
// 0x5253.
constexpr unsigned keyword(char first, char second) noexcept {
    return unsigned{static_cast<unsigned char>(first)} << 8 | static_cast<unsigned char>(second);
}

bool parseKeyword(Fields& fields, SerialOptions& options) {
    if (fields.atFieldEnd()) return false;
    const char first = fields.take();
    // Without this second test, "R," would take the comma as a letter, and a lone "R" would read
    // past the end.
    if (fields.atFieldEnd()) return false;
    const char second = fields.take();
    switch (keyword(first, second)) {
    case keyword('R', 'S'):
        options.raiseRts = false;
        // Field order matters here: "CS500,RS" ends with a CTS time-out of 0, "RS,CS500" with 500.
        options.ctsTimeout = 0;
        return true;
    case keyword('C', 'S'):
        options.ctsTimeout = timeoutAfterKeyword(fields);
        return true;
    case keyword('D', 'S'):
        options.dsrTimeout = timeoutAfterKeyword(fields);
        return true;
    case keyword('C', 'D'):
        options.cdTimeout = timeoutAfterKeyword(fields);
        return true;
    case keyword('L', 'F'):
        options.lineFeedAfterReturn = true;
        return true;
    case keyword('P', 'E'):
        options.checkParity = true;
        return true;
    case keyword('D', 'T'):
        options.dtrAfterClose = true;
        return true;
    default:
        return false;
    }
}

constexpr int positionalFields = 4;

}  // namespace

// For example, ",,8,1,CS,DS500" keeps the default speed and parity, sets 8 data bits and 1 stop
// bit, then a CTS time-out of 0 and a DSR time-out of 500. An empty text gives the defaults
// unchanged.
std::optional<SerialOptions> parseSerialOptions(std::string_view text) {
    SerialOptions options;
    Fields fields(text);
    for (int position = 0;; ++position) {
        fields.skipBlanks();
        if (position < positionalFields) {
            // A positional field may be empty, but a keyword field may not: parseKeyword fails on
            // it, so ",,,,,LF" is malformed.
            if (!fields.atFieldEnd() && !parsePositional(position, fields, options)) return std::nullopt;
        } else if (!parseKeyword(fields, options)) {
            return std::nullopt;
        }
        if (fields.atEnd()) return options;
        if (fields.take() != ',') return std::nullopt;
        // After a comma something must follow.
        fields.skipBlanks();
        if (fields.atEnd()) return std::nullopt;
    }
}

unsigned handshakeTicks(const SerialOptions& options) noexcept {
    const unsigned longest = std::max({options.ctsTimeout, options.dsrTimeout, options.cdTimeout});
    // The low bit makes the result at least 1; with 0 ticks the handshake would time out without
    // checking the lines once. A longest time-out of 1000 gives 20 | 1 = 21, and 500 gives 10 | 1
    // = 11.
    return longest / 50 | 1u;
}

platform::LineSettings lineSettings(const SerialOptions& options) noexcept {
    // These are matched by position, so their order must follow platform::LineSettings. The last
    // is false after RS even when a later CS sets a time-out.
    return {options.speed,
            options.parity,
            options.dataBits,
            options.stopBits,
            options.checkParity,
            !options.dtrAfterClose,
            options.raiseRts && options.ctsTimeout != 0};
}

}  // namespace flightplan
