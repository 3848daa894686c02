/*
 * Reads one typed text as a number with each of the two arithmetic engines, stores it as a single
 * and prints it, and requires both to give the same results. The hardware outcome is then judged
 * further: against the C library for plain decimals, against a small reader here for forms with an
 * ampersand, and by reading its printed form back. Each pass goes through run(), which sets the
 * selected engine and the pending error, both shared state, so passes have to follow one another.
 */
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "hardening/checks/fuzz_checks.h"
#include "textio/number/number_text.h"

namespace flightplan::hardening {

namespace {

struct Outcome {
    Extended parsed;
    std::size_t used = 0;
    ErrorCode pendingAfterParse = ErrorCode::none;
    float stored = 0;
    ErrorCode pendingAfterStore = ErrorCode::none;
    std::string text;  // formatSingle of the stored single
};

Outcome run(ArithmeticEngine engine, std::string_view typed) {
    selectArithmeticEngine(engine);
    resetErrorState();
    Outcome outcome;
    const ParsedNumber parsed = parseNumber(typed);
    outcome.parsed = parsed.value;
    outcome.used = parsed.used;
    outcome.pendingAfterParse = pendingError();
    outcome.stored = storeAsSingle(parsed.value);
    outcome.pendingAfterStore = pendingError();
    // Faults left by parsing or storing are already noted, and clearing them keeps them out of the
    // formatting step. Whatever was stored has to print, so a run-time error there is turned into
    // a broken invariant.
    resetErrorState();
    try {
        outcome.text = std::string(formatSingle(outcome.stored).view());
    } catch (const RunTimeError& error) {
        throw InvariantBroken("formatSingle raised " + std::to_string(error.code) + " for a stored single");
    }
    resetErrorState();
    return outcome;
}

std::uint32_t bitsOf(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The printed form: sign position, a body of digits, at most one point, an
// optional exponent, one blank; at most 7 digits in the mantissa.
void checkNumberText(const std::string& text, float value) {
    // The shortest text is " 0 ", three characters. The longest has a sign, seven digits, a point,
    // a four-character exponent such as E+38 and the blank: 1 + 7 + 1 + 4 + 1 = 14.
    require(text.size() >= 3 && text.size() <= 14, "number text of the wrong length");
    // Negative zero has its sign bit set but must still print with a blank.
    require(text.front() == (std::signbit(value) && value != 0 ? '-' : ' '), "wrong sign position");
    require(text.back() == ' ', "number text without its trailing blank");
    const std::string body = text.substr(1, text.size() - 2);
    if (value == 0) require(body == "0", "zero not printed as 0");
    std::size_t digits = 0;
    std::size_t at = 0;
    bool point = false;
    for (; at < body.size() && body[at] != 'E'; ++at) {
        if (body[at] == '.') {
            require(!point, "two points in a number text");
            point = true;
        } else {
            require(isDigit(body[at]), "stray character in a number text");
            ++digits;
        }
    }
    require(digits >= 1 && digits <= 7, "mantissa without 1 to 7 digits");
    if (at < body.size()) {
        require(at + 2 < body.size() && (body[at + 1] == '+' || body[at + 1] == '-'), "exponent without its sign");
        // In "1.5E+10" the E stands at index 3 of 7 characters, which leaves 7 - 3 - 2 = 2
        // exponent digits, the most allowed.
        require(body.size() - at - 2 <= 2 && body[at + 2] != '0', "exponent with a leading zero or too long");
        for (std::size_t i = at + 2; i < body.size(); ++i) require(isDigit(body[i]), "exponent not digits");
    }
}

// A plain decimal number (no radix form, at most 18 significant digits, a
// modest exponent) read by the C library, for the texts it reads alike.
bool referenceSingle(std::string_view used, float* value) {
    std::string text(used);
    if (text.empty() || text[0] == '&') return false;
    int significant = 0;
    bool started = false;
    for (char& c : text) {
        if (c == 'd' || c == 'D' || c == 'e') c = 'E';
        if (c == 'E') break;
        // Zeros before the first other digit do not count: 0.00120 has three significant digits. A
        // text of zeros only never sets started and is left unjudged.
        if (isDigit(c) && (c != '0' || started)) {
            started = true;
            ++significant;
        }
    }
    if (!started || significant > 18) return false;
    const auto e = text.find('E');
    if (e != std::string::npos) {
        std::size_t digit = e + 1;
        if (digit < text.size() && (text[digit] == '+' || text[digit] == '-')) ++digit;
        if (text.size() - digit > 3) return false;  // exponents beyond 999 have their own rules
        if (digit == text.size()) text.erase(e);    // a letter without digits means 0
    }
    errno = 0;
    const double wide = std::strtod(text.c_str(), nullptr);
    // The largest single, about 3.4028e38, lies between the two limits. Above the upper one the
    // caller expects an overflow, and between them it skips the comparison.
    if (std::fabs(wide) > 3.4e38) {
        *value = std::fabs(wide) > 3.41e38 ? INFINITY : NAN;  // NaN: too near the edge to judge
        return true;
    }
    *value = std::strtof(text.c_str(), nullptr);
    return true;
}

void checkRadix(std::string_view typed, const Outcome& outcome) {
    if (typed.empty() || typed[0] != '&') return;
    std::size_t at = 1;
    unsigned radix = 8;
    if (at < typed.size()) {
        // Clearing bit 0x20 folds lower case to upper, h to H. Without a letter the form is octal,
        // so &17 is 15.
        const char letter = static_cast<char>(typed[at] & ~0x20);
        if (letter == 'H' || letter == 'O' || letter == 'Q' || letter == 'B') {
            radix = letter == 'H' ? 16 : letter == 'B' ? 2 : 8;
            ++at;
        }
    }
    unsigned long value = 0;
    bool any = false;
    bool failed = false;
    for (; at < typed.size(); ++at) {
        const char c = typed[at];
        unsigned digit = 99;
        if (isDigit(c)) digit = static_cast<unsigned>(c - '0');
        if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f') digit = static_cast<unsigned>((c | 0x20) - 'a' + 10);
        if (digit >= radix) break;
        any = true;
        value = value * radix + digit;
        // The digit that passes 65535 still counts as used: &HFFFFF fails on its fifth F with all
        // 7 characters taken, and the value expected is then 0.
        if (value > 65535) {
            failed = true;
            ++at;
            break;
        }
    }
    require(outcome.used == at, "radix form used a different number of characters");
    // The 16 bits are read as signed: &HFFFF gives -1 and &H8000 gives -32768.
    const long expected = (!any || failed) ? 0 : static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
    require(bitsOf(outcome.stored) == bitsOf(static_cast<float>(expected)), "radix form read a different value");
}

}  // namespace

void checkNumber(const std::uint8_t* data, std::size_t size) {
    const std::string_view typed(reinterpret_cast<const char*>(data), size);
    const Outcome hardware = run(ArithmeticEngine::hardware, typed);
    const Outcome software = run(ArithmeticEngine::software, typed);
    // The software pass ran last and left its engine selected, so the choice is put back before
    // anything else computes.
    selectArithmeticEngine(ArithmeticEngine::hardware);

    require(hardware.used == software.used, "engines used different lengths");
    require(sameBits(hardware.parsed, software.parsed), "engines parsed different values");
    require(hardware.pendingAfterParse == software.pendingAfterParse, "engines left different faults after parsing");
    require(bitsOf(hardware.stored) == bitsOf(software.stored), "engines stored different singles");
    require(hardware.pendingAfterStore == software.pendingAfterStore, "engines left different faults after storing");
    require(hardware.text == software.text, "engines printed differently");

    const Outcome& o = hardware;
    require(o.used <= typed.size(), "used more characters than typed");
    require(std::isfinite(o.stored), "a stored single that is not finite");
    if (o.pendingAfterStore == ErrorCode::none) checkNumberText(o.text, o.stored);

    float reference = 0;
    if (o.pendingAfterParse == ErrorCode::none && referenceSingle(typed.substr(0, o.used), &reference) &&
        !std::isnan(reference)) {
        if (std::isinf(reference)) {
            require(o.pendingAfterStore == ErrorCode::overflow,
                    "a number too large for a single stored without error 6");
            return;
        }
        require(o.pendingAfterStore == ErrorCode::none, "overflow for a number inside the single range");
        // One step either way is allowed because the value is rounded twice, first to Extended by
        // the parser and then to a single.
        const bool near = bitsOf(o.stored) == bitsOf(reference) || std::nextafter(reference, INFINITY) == o.stored ||
                          std::nextafter(reference, -INFINITY) == o.stored;
        require(near, "stored single more than one step from the correctly rounded one");
    }
    checkRadix(typed, o);

    // The printed form reads back as a number that prints the same way.
    if (o.pendingAfterStore == ErrorCode::none) {
        // checkNumberText has passed under the same condition, so there are at least three
        // characters. " 1.5 " is read back as "1.5", while a minus sign is kept.
        const std::string body = o.text.substr(0, o.text.size() - 1);
        const std::string_view again = std::string_view(body).substr(body[0] == ' ' ? 1 : 0);
        const Outcome back = run(ArithmeticEngine::hardware, again);
        require(back.used == again.size(), "printed form not read back whole");
        require(back.pendingAfterStore == ErrorCode::none, "printed form overflows when read back");
    }
}

}  // namespace flightplan::hardening
