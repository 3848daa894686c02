#pragma once
// The two engines behind the extended operations. Both round every result to
// nearest, ties to even, at 64 bits, and give the same bits for every operand,
// NaNs included (the processor's default NaN where an operation is invalid).
#include <cfloat>

#include "textio/number/extended.h"

namespace flightplan::engine {

// Whether `long double` is the x86 80-bit format, the hardware engine's type
// (a macro as well, for the code that only compiles where it is).
#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384 && (defined(__i386__) || defined(__x86_64__))
#define FLIGHTPLAN_NATIVE_EXTENDED 1
#else
#define FLIGHTPLAN_NATIVE_EXTENDED 0
#endif
inline constexpr bool nativeExtended = FLIGHTPLAN_NATIVE_EXTENDED;

// Sign set, exponent all ones, the two top significand bits set.
inline constexpr Extended defaultNaN{0xC000000000000000u, 0xFFFF};

namespace software {
Extended fromInteger(std::int64_t value);
Extended fromSingle(float value);
SingleConversion toSingle(const Extended& value);
Extended multiply(const Extended& a, const Extended& b);
Extended divide(const Extended& a, const Extended& b);
Extended roundToWhole(const Extended& value);
std::partial_ordering compare(const Extended& a, const Extended& b);
}  // namespace software

namespace hardware {
bool available();
Extended fromInteger(std::int64_t value);
Extended fromSingle(float value);
SingleConversion toSingle(const Extended& value);
Extended multiply(const Extended& a, const Extended& b);
Extended divide(const Extended& a, const Extended& b);
Extended roundToWhole(const Extended& value);
std::partial_ordering compare(const Extended& a, const Extended& b);
}  // namespace hardware

}  // namespace flightplan::engine
