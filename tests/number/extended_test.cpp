// Rounding of each operation at the places where it is easy to get wrong,
// on both engines.
#include "engine_fixture.h"
#include "textio/number/extended.h"

namespace flightplan {
namespace {

// Expected results are written out as bits, not taken from the other engine, so an error common to
// both engines fails here.
class ExtendedArithmetic : public OnEachEngine {};
ON_EACH_ENGINE(ExtendedArithmetic);

// A normal value is significand / 2^63 x 2^(exponent - 0x3FFF), so 1 has just the top bit set and
// onePlusUlp is 1 + 2^-63.
constexpr Extended one{1ull << 63, 0x3FFF};
constexpr Extended onePlusUlp{0x8000000000000001u, 0x3FFF};
constexpr Extended oneAndHalf{0xC000000000000000u, 0x3FFF};
constexpr Extended two{1ull << 63, 0x4000};
constexpr Extended largest{~0ull, 0x7FFE};
constexpr Extended infinity{1ull << 63, 0x7FFF};
constexpr Extended smallestNormal{1ull << 63, 0x0001};
// Exponent field 0 has the same scale as field 1, so this is 2^-16382 x 2^-63 = 2^-16445.
constexpr Extended smallestSubnormal{1, 0};

struct BinaryCase {
    const char* what;
    Extended a, b, expected;
};

// Compares bits, so a zero with the wrong sign fails.
void expectBits(const Extended& actual, const Extended& expected) {
    EXPECT_TRUE(sameBits(actual, expected))
        << testing::PrintToString(actual) << " expected " << testing::PrintToString(expected);
}

TEST_P(ExtendedArithmetic, MultiplyRoundsToNearestEven) {
    // In the first case (1 + 2^-63) x 1.5 is 1.5 plus one and a half units of the last place,
    // halfway between significands ending in 1 and 2, and goes to 2. In the second, (1 + 2^-32)^2
    // is 1 + 2^-31 + 2^-64; the last term is half a unit and is dropped, as the significand is
    // already even. Among the subnormals half of 1 unit goes to 0, and half of 3 units, 1.5, goes
    // to 2.
    const BinaryCase cases[] = {
        {"a tie rounds up to even", onePlusUlp, oneAndHalf, {0xC000000000000002u, 0x3FFF}},
        {"a tie stays at even",
         {0x8000000080000000u, 0x3FFF},
         {0x8000000080000000u, 0x3FFF},
         {0x8000000100000000u, 0x3FFF}},
        {"just above half", onePlusUlp, onePlusUlp, {0x8000000000000002u, 0x3FFF}},
        {"carry into the exponent", largest, onePlusUlp, infinity},
        {"largest times one", largest, one, largest},
        {"overflow", largest, two, infinity},
        {"negative overflow", negate(largest), two, negate(infinity)},
        {"into the subnormals", smallestNormal, {1ull << 63, 0x3FFE}, {1ull << 62, 0}},
        {"a subnormal tie to even zero", smallestSubnormal, {1ull << 63, 0x3FFE}, {0, 0}},
        {"a subnormal tie up to even", {3, 0}, {1ull << 63, 0x3FFE}, {2, 0}},
        {"a subnormal operand", {1ull << 62, 0}, two, smallestNormal},
        {"signs", negate(oneAndHalf), oneAndHalf, {0x9000000000000000u, 0xC000}},
        {"zero times negative", {0, 0}, negate(two), {0, 0x8000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectBits(multiply(c.a, c.b), c.expected);
    }
}

TEST_P(ExtendedArithmetic, DivideRoundsToNearestEven) {
    // 1/3 is 4/3 x 2^-2, hence exponent 0x3FFD, and the endless ...AAAA of its significand rounds
    // up to ...AAAB. One divided by 1.5 has the same significand one exponent higher: the
    // dividend's significand is the smaller, so the quotient has to be shifted up to set its top
    // bit.
    const BinaryCase cases[] = {
        {"one third", one, extendedFromInteger(3), {0xAAAAAAAAAAAAAAABu, 0x3FFD}},
        {"two thirds", two, extendedFromInteger(3), {0xAAAAAAAAAAAAAAABu, 0x3FFE}},
        {"exact", extendedFromInteger(1500), extendedFromInteger(1000), oneAndHalf},
        {"smaller significand", one, oneAndHalf, {0xAAAAAAAAAAAAAAABu, 0x3FFE}},
        {"overflow", largest, {1ull << 63, 0x3FFE}, infinity},
        {"into the subnormals", smallestNormal, two, {1ull << 62, 0}},
        {"a subnormal tie to even zero", smallestSubnormal, two, {0, 0}},
        {"a subnormal tie up to even", {3, 0}, two, {2, 0}},
        {"below the subnormals", smallestSubnormal, largest, {0, 0}},
        {"by zero", negate(one), {0, 0}, negate(infinity)},
        {"by infinity", one, negate(infinity), {0, 0x8000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectBits(divide(c.a, c.b), c.expected);
    }
}

TEST_P(ExtendedArithmetic, RoundToWholeTiesToEvenAndKeepsTheSign) {
    // Built with the engine under test. The halves and quarters are exact, so the ties are real
    // ones; the thirds are rounded, but lie far from any tie.
    const auto fraction = [](std::int64_t n, std::int64_t d) {
        return divide(extendedFromInteger(n), extendedFromInteger(d));
    };
    struct Case {
        Extended value, expected;
    };
    // 3/2 and 5/2 both go to 2, the even neighbour. Negative fractions that vanish keep their sign
    // and give -0. For 2^63 - 1/2 the neighbours are the odd 2^63 - 1 and the even 2^63, so it
    // rounds up and the significand overflows into the next exponent.
    const Case cases[] = {
        {fraction(1, 2), {0, 0}},
        {fraction(3, 2), extendedFromInteger(2)},
        {fraction(5, 2), extendedFromInteger(2)},
        {fraction(-5, 2), extendedFromInteger(-2)},
        {fraction(-1, 2), {0, 0x8000}},
        {fraction(-1, 3), {0, 0x8000}},
        {fraction(2, 3), one},
        {fraction(7, 4), extendedFromInteger(2)},
        {smallestSubnormal, {0, 0}},
        {{0xFFFFFFFFFFFFFFFFu, 0x403D}, {1ull << 63, 0x403E}},           // 2^63 - 1/2: carry into the exponent
        {{0xFFFFFFFFFFFFFFFFu, 0x403E}, {0xFFFFFFFFFFFFFFFFu, 0x403E}},  // whole already
        {largest, largest},
        {infinity, infinity},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.value));
        expectBits(roundToWhole(c.value), c.expected);
    }
}

// The two zeros differ in bits but compare equal, and for negative values the larger magnitude is
// the smaller number. A NaN is unordered even against itself.
TEST_P(ExtendedArithmetic, CompareOrdersValuesAndLeavesNaNUnordered) {
    constexpr Extended nan{0xC000000000000000u, 0x7FFF};
    EXPECT_EQ(compare(Extended{0, 0}, Extended{0, 0x8000}), std::partial_ordering::equivalent);
    EXPECT_EQ(compare(negate(two), one), std::partial_ordering::less);
    EXPECT_EQ(compare(negate(one), negate(two)), std::partial_ordering::greater);
    EXPECT_EQ(compare(smallestSubnormal, smallestNormal), std::partial_ordering::less);
    EXPECT_EQ(compare(largest, infinity), std::partial_ordering::less);
    EXPECT_EQ(compare(nan, one), std::partial_ordering::unordered);
    EXPECT_EQ(compare(nan, nan), std::partial_ordering::unordered);
}

TEST_P(ExtendedArithmetic, ExactConversionsAndBitOperations) {
    // The magnitude 2^63 does not fit a signed 64-bit integer, so negating the input before
    // converting it would overflow. The exponent is 0x3FFF + 63 = 0x403E, with the sign bit added.
    expectBits(extendedFromInteger(INT64_MIN), {1ull << 63, 0xC03E});
    // 2^63 - 1 has 63 one bits; moved up by one to fill the top bit they leave a zero at the end,
    // with exponent 0x3FFF + 62.
    expectBits(extendedFromInteger(INT64_MAX), {0xFFFFFFFFFFFFFFFEu, 0x403D});
    expectBits(extendedFromUnsigned(UINT64_MAX), {UINT64_MAX, 0x403E});
    expectBits(extendedFromSingle(-0.0f), {0, 0x8000});
    // The smallest subnormal single is a normal number here: its one bit moves to the top, and the
    // exponent is 0x3FFF - 149 = 0x3F6A.
    expectBits(extendedFromSingle(0x1p-149f), {1ull << 63, 0x3F6A});
    expectBits(extendedFromSingle(0x1.fffffep127f), {0xFFFFFF0000000000u, 0x407E});
    // A subnormal gives the exponent of its highest set bit, not the one its exponent field stands
    // for.
    EXPECT_EQ(binaryExponent(smallestSubnormal), -16445);
    EXPECT_EQ(binaryExponent(oneAndHalf), 0);
    EXPECT_EQ(wholeToUnsigned(extendedFromInteger(1000000000000000000)), 1000000000000000000u);
    // Needs all 64 bits of the significand, so a detour through a signed integer or a double would
    // lose the value.
    EXPECT_EQ(wholeToUnsigned(extendedFromUnsigned(UINT64_MAX)), UINT64_MAX);
}

}  // namespace
}  // namespace flightplan
