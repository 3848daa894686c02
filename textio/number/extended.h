#pragma once
// Extended precision: the IEEE 754 format with a 64-bit significand (integer
// bit explicit) and a 15-bit exponent, laid out as x86 keeps it in memory, so
// the hardware engine is a copy away from `long double` there.
//
// Every rounding operation rounds to nearest, ties to even, at 64 significant
// bits over the whole exponent range, subnormals included. Two engines carry
// them out, the processor's and a portable integer one; they give the same
// bits. An overflow is reported by its result: a finite operand pair whose
// product or quotient passes the range gives an infinity (no trap is used).
#include <compare>
#include <cstdint>

namespace flightplan {

struct Extended {
    std::uint64_t significand = 0;   // bit 63 is the integer bit
    std::uint16_t signExponent = 0;  // bit 15 the sign, bits 0-14 the biased exponent
};

inline constexpr int extendedBias = 16383;
inline constexpr std::uint16_t extendedMaxExponent = 0x7FFF;

// Exact conversions.
Extended extendedFromInteger(std::int64_t value);
Extended extendedFromUnsigned(std::uint64_t value);
Extended extendedFromSingle(float value);

// Nearest single, ties to even, subnormal singles included. A finite value
// whose rounded magnitude reaches 2^128 gives an infinity and `overflow`.
struct SingleConversion {
    float value;
    bool overflow;
};
SingleConversion extendedToSingle(const Extended& value);

Extended multiply(const Extended& a, const Extended& b);
Extended divide(const Extended& a, const Extended& b);
// The nearest whole number, ties to even; the sign of a zero result stays.
Extended roundToWhole(const Extended& value);
// Unordered when either is a NaN; the two zeros are equal.
std::partial_ordering compare(const Extended& a, const Extended& b);

// Exact bit operations, the same on both engines.
Extended negate(const Extended& value);
Extended absolute(const Extended& value);
bool isNegative(const Extended& value);  // the sign bit, also for zeros
bool isZero(const Extended& value);
bool isFinite(const Extended& value);
bool isNaN(const Extended& value);
bool sameBits(const Extended& a, const Extended& b);
// For a finite non-zero value: e with |value| = 1.f x 2^e (subnormals too).
int binaryExponent(const Extended& value);
// A whole number from 0 to 2^64 - 1 as an integer.
std::uint64_t wholeToUnsigned(const Extended& whole);

enum class ArithmeticEngine { hardware, software };

// Whether this processor has a 64-bit-significand type the hardware engine can use.
bool hardwareEngineAvailable();
// Selecting the hardware engine where there is none selects the software one.
void selectArithmeticEngine(ArithmeticEngine engine);
ArithmeticEngine arithmeticEngine();
// Start-up: the "87" switch says whether the coprocessor is used. Yes: the
// hardware engine where present; no: the software engine; otherwise detect.
void chooseArithmeticEngine();

}  // namespace flightplan
