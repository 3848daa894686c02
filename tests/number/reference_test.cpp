// Against outside references: the C library's correctly rounded strtof for
// typed numbers, and exact decimal expansions for the printed digits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "engine_fixture.h"
#include "exact_digits.h"
#include "random_values.h"
#include "textio/number/number_text.h"

namespace flightplan {
namespace {

class AgainstTheCLibrary : public OnEachEngine {};
ON_EACH_ENGINE(AgainstTheCLibrary);

// Whether typed text lies within a few units of the 64th significant bit of
// the point halfway between singles a and b: there the 64-bit image may fall
// on either side, and so the stored single may differ from strtof's.
bool inHalfwayBand(const std::string& typed, float a, float b) {
    const long double value = std::strtold(typed.c_str(), nullptr);
    const long double halfway = (static_cast<long double>(a) + static_cast<long double>(b)) / 2;
    return std::fabs(value - halfway) <= std::fabs(halfway) * 0x1p-61L;
}

// Up to 18 significant digits with an exponent that keeps the value within
// the range of singles, subnormals included.
std::string typedDecimal(RandomValues& random) {
    const auto digits = static_cast<int>(1 + random.below(18));
    std::string mantissa;
    mantissa += static_cast<char>('1' + random.below(9));
    for (int i = 1; i < digits; ++i) mantissa += static_cast<char>('0' + random.below(10));
    const auto point = static_cast<int>(random.below(static_cast<std::uint64_t>(digits) + 1));
    const int scale = static_cast<int>(random.below(83)) - 45;  // value about 10^scale
    std::string text = random.below(2) ? "-" : "";
    text +=
        mantissa.substr(0, static_cast<std::size_t>(point)) + "." + mantissa.substr(static_cast<std::size_t>(point));
    text += "E" + std::to_string(scale - point);
    return text;
}

// 18 significant digits close to the point halfway between two neighbouring singles.
std::string nearHalfway(RandomValues& random) {
    const float f = std::fabs(random.finiteSingle());
    const float next = std::nextafter(f, std::numeric_limits<float>::infinity());
    char text[40];
    std::snprintf(text, sizeof text, "%.17e", (static_cast<double>(f) + static_cast<double>(next)) / 2);
    return text;
}

void expectStoredAsStrtof(const std::string& typed, int& inBand) {
    const float stored = storeAsSingle(parseNumber(typed).value);
    const float reference = std::strtof(typed.c_str(), nullptr);
    if (bitsOf(stored) == bitsOf(reference)) return;
    ++inBand;
    EXPECT_TRUE(inHalfwayBand(typed, stored, reference)) << typed << " stored " << stored << " strtof " << reference;
}

TEST_P(AgainstTheCLibrary, TypedDecimalsOfAtMost18DigitsStoreAsStrtofDoes) {
    RandomValues random(99);
    int inBand = 0;
    for (int i = 0; i < 300'000; ++i) expectStoredAsStrtof(typedDecimal(random), inBand);
    EXPECT_LT(inBand, 10) << "differences in the halfway band should be rare in a random sample";
    EXPECT_EQ(pendingError(), ErrorCode::none);
}

TEST_P(AgainstTheCLibrary, NearHalfwayPointsDifferOnlyInsideTheBand) {
    RandomValues random(100);
    int inBand = 0;
    for (int i = 0; i < 100'000; ++i) expectStoredAsStrtof(nearHalfway(random), inBand);
    EXPECT_EQ(pendingError(), ErrorCode::none);
}

TEST_P(AgainstTheCLibrary, DigitsOfSinglesFrom1E8To1E22AreTheExactValueRounded) {
    RandomValues random(5);
    const auto low = bitsOf(1e-8f), high = bitsOf(1e22f);
    for (int i = 0; i < 300'000; ++i) {
        auto bits = static_cast<std::uint32_t>(low + random.below(high - low + 1));
        // Also the singles whose eighth digit onward is nearly or exactly a half.
        if (i % 3 == 0) bits = static_cast<std::uint32_t>(bits | 0x3u);
        const float f = (i & 1) ? -std::bit_cast<float>(bits) : std::bit_cast<float>(bits);
        const DecimalImage image = decimalDigits(extendedFromSingle(f), 7);
        const ExactDigits exact = exactSevenDigits(f);
        if (std::string(image.digits.data(), 7) != exact.digits || image.exponent != exact.exponent ||
            image.negative != (f < 0)) {
            FAIL() << "single " << bits << ": " << std::string(image.digits.data(), 7) << " E" << image.exponent
                   << " exact " << exact.digits << " E" << exact.exponent;
        }
    }
}

// 2^-11 is 0.00048828125: its eighth digit is the last, a 5.
TEST_P(AgainstTheCLibrary, ExactHalvesRoundAwayFromZero) {
    for (const float f : {1234568.5f, 1234567.5f, 9999999.5f, 123456.75f, 0x1p-11f, -0x1p-11f}) {
        const DecimalImage image = decimalDigits(extendedFromSingle(f), 7);
        const ExactDigits exact = exactSevenDigits(f);
        EXPECT_EQ(std::string(image.digits.data(), 7), exact.digits) << f;
        EXPECT_EQ(image.exponent, exact.exponent) << f;
    }
}

}  // namespace
}  // namespace flightplan
