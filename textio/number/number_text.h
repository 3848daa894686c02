#pragma once
// Number text: the printed form of a single, and typed numbers read back in
// extended precision and stored as singles.
#include <array>
#include <cstddef>
#include <cstdint>
#include <source_location>
#include <string_view>

#include "textio/number/decimal_digits.h"
#include "textio/error_state.h"
#include "textio/number/extended.h"
#include "textio/number/parse_number.h"
#include "textio/number/powers_of_ten.h"

namespace flightplan {

// Sign position ("-" or a blank), at most 7 significant digits in plain or
// exponent form, one trailing blank: 3 to 14 bytes.
struct NumberText {
    std::array<char, 14> bytes{};
    std::uint8_t length = 0;
    std::string_view view() const { return {bytes.data(), length}; }
};

// Raises ErrorCode::overflow for an infinity or a NaN.
NumberText formatSingle(float value, Site site = std::source_location::current());

// Rounds to the nearest single, ties to even (subnormal singles too). A value
// too large for a single notes ErrorCode::overflow as pending and gives a zero
// of its sign; the caller's checkPendingError() raises it. (A NaN, which no
// typed text gives, notes ErrorCode::invalidOperation the same way.)
float storeAsSingle(const Extended& value);

}  // namespace flightplan
