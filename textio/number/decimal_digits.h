#pragma once
// The decimal image of an extended value: its leading digits, rounded with
// halves away from zero, and a decimal exponent.
#include <array>
#include <cstdint>

#include "textio/number/extended.h"

namespace flightplan {

inline constexpr int maxDecimalDigits = 18;

// |value| is about 0.d1d2...dn x 10^exponent with d1 not 0. Zero gives n zeros,
// exponent 1 and a positive sign; an infinity or a NaN gives finite == false.
struct DecimalImage {
    std::array<char, maxDecimalDigits> digits{};  // '0' to '9', `count` of them
    std::uint8_t count = 0;
    int exponent = 0;
    bool negative = false;
    bool finite = true;
};

// count from 1 to 18 (7 for singles).
DecimalImage decimalDigits(const Extended& value, int count);

}  // namespace flightplan
