/*
 * Turns the start of a text into an extended number and counts the characters it took. A leading
 * "&" selects the radix reader; other text goes through sign, mantissa and exponent in that order,
 * with one index passed along so that each step starts where the last one stopped. The mantissa is
 * kept as an integer and a decimal point position, and only the final scaling by a power of ten
 * uses extended arithmetic.
 */
#include "textio/number/parse_number.h"

#include <algorithm>
#include <cstdint>

#include "textio/error_state.h"
#include "textio/number/powers_of_ten.h"

namespace flightplan {

namespace {

// Eighteen nines stay below 2^63 (about 9.22E18); nineteen could overflow the gathered integer.
constexpr int gatheredDigits = 18;
constexpr int exponentLimit = 9999;
constexpr std::int64_t decimalRange = 4933;  // |p + x| from here on leaves the extended range
constexpr Extended twoToThe127{1ull << 63, extendedBias + 127};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// 99 is above every radix in use, so the single test against the radix also stops at characters
// that are not digits.
int digitValue(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 99;
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// "&" then H, O, Q or B (none: octal) and up to 16 bits of digits, read as a
// two's-complement integer.
ParsedNumber parseRadix(std::string_view text) {
    std::size_t at = 1;
    int radix = 8;
    if (at < text.size()) {
        switch (upper(text[at])) {
        case 'H':
            radix = 16;
            ++at;
            break;
        case 'O':
        case 'Q':
            radix = 8;
            ++at;
            break;
        case 'B':
            radix = 2;
            ++at;
            break;
        default:
            break;
        }
    }
    std::uint32_t value = 0;
    bool anyDigit = false;
    while (at < text.size() && digitValue(text[at]) < radix) {
        value = value * static_cast<std::uint32_t>(radix) + static_cast<std::uint32_t>(digitValue(text[at]));
        ++at;
        anyDigit = true;
        // Testing after each digit keeps the product far inside 32 bits. "&H10000" gives 0 with 7
        // characters used, and digits after the one that passed the limit are not counted.
        if (value > 0xFFFF) return {Extended{}, at};
    }
    if (!anyDigit) return {Extended{}, at};
    // The cast through 16 bits makes the upper half negative: "&HFFFF" is -1 and "&H8000" is
    // -32768.
    return {extendedFromInteger(static_cast<std::int16_t>(static_cast<std::uint16_t>(value))), at};
}

struct Mantissa {
    std::int64_t gathered = 0;     // N, the first 18 significant digits
    std::int64_t significant = 0;  // c
    std::int64_t point = 0;        // p, counted from the first significant digit
    bool anyDigit = false;
};

Mantissa readMantissa(std::string_view text, std::size_t& at) {
    Mantissa m;
    bool afterPoint = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '.') {
            if (afterPoint) break;
            afterPoint = true;
            continue;
        }
        if (!isDigit(c)) break;
        m.anyDigit = true;
        if (m.significant == 0 && c == '0') {
            if (afterPoint) --m.point;  // a leading zero after the point moves it left
            continue;
        }
        // Digits past the eighteenth are cut off without rounding, but still move the point, so
        // the size of the number stays right.
        if (m.significant < gatheredDigits) m.gathered = m.gathered * 10 + (c - '0');
        ++m.significant;
        if (!afterPoint) ++m.point;
    }
    return m;
}

// The letter and its sign belong to the number even without a digit after them.
std::int64_t readExponent(std::string_view text, std::size_t& at) {
    if (at >= text.size()) return 0;
    const char letter = upper(text[at]);
    if (letter != 'E' && letter != 'D') return 0;
    ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    std::int64_t value = 0;
    for (; at < text.size() && isDigit(text[at]); ++at) {
        // The clamp at every step lets any number of exponent digits pass without overflow; they
        // are still consumed.
        value = std::min<std::int64_t>(value * 10 + (text[at] - '0'), exponentLimit);
    }
    return negative ? -value : value;
}

// The value is N x 10^(p + x - min(c, 18)). "12.5" has N = 125, c = 3, p = 2, so the shift is -1
// and 125 is divided by 10; "0.0012" has N = 12, c = 2, p = -2, so 12 is divided by 10^4.
Extended decimalValue(const Mantissa& m, std::int64_t exponent) {
    if (m.significant == 0) return Extended{};
    const std::int64_t magnitude = m.point + exponent;
    // Both range tests must precede the narrowing to int, because p grows with the length of the
    // text.
    if (magnitude >= decimalRange) return twoToThe127;
    if (magnitude <= -decimalRange) return Extended{};
    const int shift = static_cast<int>(magnitude - std::min<std::int64_t>(m.significant, gatheredDigits));
    const Extended n = extendedFromInteger(m.gathered);
    if (shift >= 0) return multiply(n, powerOfTen(shift));
    const Extended divisor = powerOfTen(-shift);
    // With 1E-4933 the sum p + x is -4932 and passes the range test, but the shift is -4933 and
    // that divisor is already infinite.
    if (!isFinite(divisor)) notePendingError(ErrorCode::overflow);
    return divide(n, divisor);
}

ParsedNumber parseDecimal(std::string_view text) {
    std::size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    const Mantissa mantissa = readMantissa(text, at);
    const std::int64_t exponent = readExponent(text, at);
    Extended value = decimalValue(mantissa, exponent);
    if (!isFinite(value)) notePendingError(ErrorCode::overflow);
    return {negative ? negate(value) : value, at};
}

}  // namespace

ParsedNumber parseNumber(std::string_view text) {
    if (!text.empty() && text.front() == '&') return parseRadix(text);
    return parseDecimal(text);
}

}  // namespace flightplan
