#pragma once
// Typed numbers: "&H", "&O", "&Q", "&B" or "&" radix forms of 16-bit integers,
// and decimal numbers with an optional exponent (E or D).
#include <cstddef>
#include <string_view>

#include "textio/number/extended.h"

namespace flightplan {

struct ParsedNumber {
    Extended value;
    std::size_t used;  // characters that belong to the number
};

// Reads from the first character of `text` (blanks in front are the caller's
// to skip). Never fails: a text without a number gives 0 with nothing used.
// A decimal exponent too small for the extended range notes
// ErrorCode::overflow as pending.
ParsedNumber parseNumber(std::string_view text);

}  // namespace flightplan
