/*
 * Checks the conversions between text and numbers in both directions: a single printed as text,
 * typed text read into an extended value with a 64-bit significand, the powers of ten used for
 * scaling, and the rounding of an extended value to a single. Each suite derives from
 * OnEachEngine, so its tests run per engine. Most results are compared bit by bit, so a wrong last
 * bit or a lost sign of zero fails. Formatting throws its error at once, while parsing and storing
 * leave overflow pending until checkPendingError raises it.
 */
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "engine_fixture.h"
#include "textio/number/number_text.h"

namespace flightplan {
namespace {

class FormatSingle : public OnEachEngine {};
ON_EACH_ENGINE(FormatSingle);

struct FormatCase {
    float value;
    const char* text;  // sign position, body, trailing blank
};

TEST_P(FormatSingle, PrintsEachValueAsItsNumberText) {
    // Seven significant digits are kept, so 1234.5678 prints as 1234.568. Whole parts stay in
    // fixed form up to 9999999. Small values stay fixed while seven decimals hold them: .0000001
    // does, but 0.00000015 and 0.01234567 would need eight and take an exponent.
    const FormatCase cases[] = {
        {0.0f, " 0 "},
        {-0.0f, " 0 "},
        {7.0f, " 7 "},
        {-1.0f, "-1 "},
        {1.5f, " 1.5 "},
        {-0.25f, "-.25 "},
        {0.5f, " .5 "},
        {32767.0f, " 32767 "},
        {-32768.0f, "-32768 "},
        {12.5f, " 12.5 "},
        {0.1f, " .1 "},
        {123.456f, " 123.456 "},
        {1234.5678f, " 1234.568 "},
        {9999999.0f, " 9999999 "},
        {10000000.0f, " 1E+7 "},
        {12345678.0f, " 1.234568E+7 "},
        {1234567.5f, " 1234568 "},
        {1234568.5f, " 1234569 "},  // a half goes up, not to even
        {2.0f / 3.0f, " .6666667 "},
        {0.00001f, " .00001 "},
        {0.0000001f, " .0000001 "},
        {0.00000001f, " 1E-8 "},
        {0.00000015f, " 1.5E-7 "},
        {0.01234567f, " 1.234567E-2 "},
        {10000000000.0f, " 1E+10 "},
        {0x1p127f, " 1.701412E+38 "},
        {std::numeric_limits<float>::max(), " 3.402823E+38 "},
        {std::numeric_limits<float>::denorm_min(), " 1.401298E-45 "},
        {-std::numeric_limits<float>::denorm_min(), "-1.401298E-45 "},  // the longest text
        {9999999.5f, " 1E+7 "},                                         // the carry runs out of the first digit
        {-0.0625f, "-.0625 "},
        {1e22f, " 1E+22 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatSingle(c.value).view(), c.text);
    }
}

TEST_P(FormatSingle, RaisesOverflowForInfinityAndNaN) {
    for (const float value : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN()}) {
        // The error must carry the locator of the very site passed in, not just the right code.
        const Site site;
        try {
            formatSingle(value, site);
            ADD_FAILURE() << "no error for " << value;
        } catch (const RunTimeError& error) {
            EXPECT_EQ(error.code, 6);
            EXPECT_EQ(error.locator, site.locator());
        }
    }
}

class ParseNumber : public OnEachEngine {};
ON_EACH_ENGINE(ParseNumber);

struct ParseCase {
    std::string_view text;
    // Characters consumed from the front. An exponent letter and its sign count even when no digit
    // follows, so "1Ex" uses 2 and "1E+x" uses 3.
    std::size_t used;
    Extended value;
};

Extended whole(std::int64_t n) { return extendedFromInteger(n); }
// Only the sign bit is set. Under sameBits this differs from whole(0), so a lone "-" must keep its
// sign.
constexpr Extended negativeZero{0, 0x8000};

TEST_P(ParseNumber, ReadsTypedTextAsExtended) {
    using namespace std::string_view_literals;
    // Literal pairs are the significand, then sign and biased exponent: -0.25 is -2^-2, so 0x3FFF
    // - 2 with the sign bit gives 0xBFFD. Radix text is read as a signed 16-bit number, hence
    // &HFFFF is -1. Decimal text too large to scale becomes 2^127 with its sign (exponent 0x407E).
    // In the last entry the sv suffix keeps the text after the NUL, and the split literal stops
    // "\0" and "2" from merging into one octal escape.
    const ParseCase cases[] = {
        {"1234", 4, whole(1234)},
        {"-0.25", 5, {0x8000000000000000u, 0xBFFD}},
        {".5", 2, {0x8000000000000000u, 0x3FFE}},
        {"5.", 2, whole(5)},
        {"1.5E3", 5, whole(1500)},
        {"1D2", 3, whole(100)},
        {"1e-3", 4, {0x83126E978D4FDF3Bu, 0x3FF5}},
        {"12abc", 2, whole(12)},
        {"1.2.3", 3, {0x999999999999999Au, 0x3FFF}},
        {"1Ex", 2, whole(1)},
        {"1E+x", 3, whole(1)},
        {"abc", 0, whole(0)},
        {"", 0, whole(0)},
        {"-", 1, negativeZero},
        {"-0", 2, negativeZero},
        {"- 5", 1, negativeZero},
        {"-.", 2, negativeZero},
        {"+7", 2, whole(7)},
        {"0.000", 5, whole(0)},
        {"007", 3, whole(7)},
        {"0.0012", 6, divide(whole(12), whole(10000))},
        {"&H1F", 4, whole(31)},
        {"&hff", 4, whole(255)},
        {"&HFFFF", 6, whole(-1)},
        {"&H8000", 6, whole(-32768)},
        {"&H7FFF", 6, whole(32767)},
        {"&17", 3, whole(15)},
        {"&12", 3, whole(10)},
        {"&O17", 4, whole(15)},
        {"&Q17", 4, whole(15)},
        {"&18", 2, whole(1)},
        {"&B101", 5, whole(5)},
        {"&B102", 4, whole(2)},
        {"&H", 2, whole(0)},
        {"&", 1, whole(0)},
        {"&X1", 1, whole(0)},
        {"&H10000", 7, whole(0)},
        {"&H100000", 7, whole(0)},  // reading ends at the digit that passes 16 bits
        {"123456789012345678901", 21, {0xD629D3F025E6CD16u, 0x4041}},
        {"1234567890123456789", 19, whole(1234567890123456780)},
        {"1E5000", 6, {0x8000000000000000u, 0x407E}},
        {"-1E5000", 7, {0x8000000000000000u, 0xC07E}},
        {"1E-5000", 7, whole(0)},
        {"1E99999", 7, {0x8000000000000000u, 0x407E}},  // the exponent stops growing at 9999
        {"0.1E4934", 8, {0x8000000000000000u, 0x407E}},
        {"0.0001E4933", 11, {0xDC56BB0BA24CC362u, 0x7FF4}},  // 1E4929: the leading zeros count
        {"12 3", 2, whole(12)},
        {"12,5", 2, whole(12)},
        {"1\0"
         "2"sv,
         1, whole(1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        const ParsedNumber parsed = parseNumber(c.text);
        EXPECT_EQ(parsed.used, c.used);
        EXPECT_TRUE(sameBits(parsed.value, c.value)) << testing::PrintToString(parsed.value);
    }
    // Even the out-of-range entries, such as 1E5000 and 1E-5000, must leave no error behind.
    EXPECT_EQ(pendingError(), ErrorCode::none);
}

TEST_P(ParseNumber, StopsAtTheEndOfTheGivenText) {
    const std::string_view line = "1234E5";
    // The view ends at "123" but "4E5" follows directly in memory, so a reader that looked for a
    // terminator instead of the length would go on.
    const ParsedNumber parsed = parseNumber(line.substr(0, 3));
    EXPECT_EQ(parsed.used, 3u);
    EXPECT_TRUE(sameBits(parsed.value, whole(123)));
}

TEST_P(ParseNumber, DropsDigitsAfterTheEighteenthWithoutRounding) {
    // Eighteen nines over 10^18 is (2^64 - 18.45) x 2^-64: the nearest
    // extended value has the significand 2^64 - 18. Rounding at the 18th
    // digit instead would give 1.
    EXPECT_TRUE(sameBits(parseNumber("0.99999999999999999999999").value, {0xFFFFFFFFFFFFFFEEu, 0x3FFE}));
    EXPECT_TRUE(sameBits(parseNumber("1.0000000000000000009").value, whole(1)));
}

TEST_P(ParseNumber, LongDigitStringsKeepTheirPlace) {
    // Digits past the eighteenth no longer change the significand, yet each one before the point
    // must still raise the exponent by one.
    const std::string digits = "1" + std::string(4000, '0');  // 1E4000 written out
    const ParsedNumber written = parseNumber(digits);
    EXPECT_EQ(written.used, digits.size());
    EXPECT_TRUE(sameBits(written.value, parseNumber("1E4000").value));
    const std::string small = "." + std::string(30, '0') + "5";
    EXPECT_TRUE(sameBits(parseNumber(small).value, parseNumber("5E-31").value));
    // Place and typed exponent add up: 4000 - 9999 = -5999.
    EXPECT_TRUE(sameBits(parseNumber(digits + "E-9999").value, parseNumber("1E-5999").value));
}

TEST_P(ParseNumber, AnExponentBelowTheExtendedRangeLeavesOverflowPending) {
    // The value, about 1.2E-4923, would fit an extended, but scaling by 10^4940 does not, since
    // powers of ten stop being finite at 4933. The result is zero with overflow pending, unlike
    // 1E-5000 in the table above, which gives zero quietly.
    const ParsedNumber parsed = parseNumber("123456789012345678E-4940");
    EXPECT_EQ(parsed.used, 24u);
    EXPECT_TRUE(isZero(parsed.value));
    EXPECT_EQ(pendingError(), ErrorCode::overflow);
    const Site site;
    try {
        // Looking with pendingError did not clear the error, so it is still there to raise.
        // parseNumber was given no site; the locator comes from the one passed here.
        checkPendingError(site);
        ADD_FAILURE() << "nothing raised";
    } catch (const RunTimeError& error) {
        EXPECT_EQ(error.code, 6);
        EXPECT_EQ(error.locator, site.locator());
    }
}

TEST_P(ParseNumber, NearTheLowEndOfTheRangeGivesSubnormalsWithoutFault) {
    const Extended tiny = parseNumber("1E-4932").value;
    // The smallest normal extended is about 3.4E-4932, so this value has exponent field 0 and a
    // significand that is not zero.
    EXPECT_EQ(tiny.signExponent, 0);  // a subnormal extended value
    EXPECT_NE(tiny.significand, 0u);
    EXPECT_TRUE(isZero(parseNumber("1E-4934").value));
    // This has to come before the 1E-4933 check, which leaves overflow pending.
    EXPECT_EQ(pendingError(), ErrorCode::none);
    EXPECT_TRUE(isZero(parseNumber("1E-4933").value));  // needs 10^4933, past the range
    EXPECT_EQ(pendingError(), ErrorCode::overflow);
}

class PowerOfTen : public OnEachEngine {};
ON_EACH_ENGINE(PowerOfTen);

TEST_P(PowerOfTen, IsExactAsFarAsTheSignificandReaches) {
    // 10^m = 5^m x 2^m, and 5^27 still fits in 64 bits: the significand is
    // 5^m shifted up to bit 63, the exponent m plus the bits of 5^m above bit 0.
    std::uint64_t power = 1;
    for (int m = 0; m <= 27; ++m) {
        SCOPED_TRACE(m);
        const int shift = std::countl_zero(power);
        // For m = 1 the power is 5, shift is 61, and the exponent is the bias + 63 - 61 + 1 = bias
        // + 3, as 10 = 1.25 x 2^3.
        const Extended expected{power << shift, static_cast<std::uint16_t>(extendedBias + 63 - shift + m)};
        EXPECT_TRUE(sameBits(powerOfTen(m), expected)) << testing::PrintToString(powerOfTen(m));
        // After m = 27 the product wraps around, which is defined for unsigned numbers, and the
        // loop ends before using it.
        power *= 5;
    }
}

// Each entry 10^(8 x 2^i) is the nearest extended value: the C library's
// correctly rounded strtold says which, where long double is this format.
TEST_P(PowerOfTen, TableEntriesAreTheNearestExtendedValues) {
    if (std::numeric_limits<long double>::digits != 64) GTEST_SKIP() << "long double is another format here";
    for (int i = 0; i < 10; ++i) {
        // Runs through 8, 16, 32 and so on up to 4096.
        const int m = 8 << i;
        SCOPED_TRACE(m);
        const long double nearest = std::strtold(("1E" + std::to_string(m)).c_str(), nullptr);
        Extended expected;
        // In memory this format has the 8 significand bytes first, then 2 bytes of sign and
        // exponent. Copying the two parts separately leaves out the padding of a long double.
        std::memcpy(&expected.significand, &nearest, 8);
        std::memcpy(&expected.signExponent, reinterpret_cast<const char*>(&nearest) + 8, 2);
        EXPECT_TRUE(sameBits(powerOfTen(m), expected)) << testing::PrintToString(powerOfTen(m));
    }
}

TEST_P(PowerOfTen, PastTheLastEntryItIsTakenOnceAndTheRangeEnds) {
    const Extended tenTo4096 = powerOfTen(4096);
    // 4104 = 4096 + 8 must come from a single product of the two entries, with the same rounding
    // as here.
    EXPECT_TRUE(sameBits(powerOfTen(4104), multiply(tenTo4096, powerOfTen(8))));
    EXPECT_TRUE(sameBits(powerOfTen(4097), multiply(tenTo4096, powerOfTen(1))));
    // The largest extended value is about 1.19E4932, so 4932 is the last power that fits.
    EXPECT_TRUE(isFinite(powerOfTen(4932)));
    EXPECT_FALSE(isFinite(powerOfTen(4933)));
    EXPECT_FALSE(isFinite(powerOfTen(8191)));
}

class StoreAsSingle : public OnEachEngine {};
ON_EACH_ENGINE(StoreAsSingle);

TEST_P(StoreAsSingle, RoundsTypedValuesToTheNearestSingle) {
    struct Case {
        const char* typed;
        float stored;
    };
    // From 2^24 on, singles are 2 apart, so 16777217 lies halfway between 16777216 and 16777218,
    // and the even significand wins. 1E5000 stores without error because parsing has already made
    // it 2^127.
    const Case cases[] = {
        {"32767.9999", 32768.0f},
        {"-32768.0001", -32768.0f},
        {"0.1", 0.1f},
        {"16777217", 16777216.0f},  // a tie goes to even
        {"16777219", 16777220.0f},  // a tie goes to even
        {"16777217.000001", 16777218.0f},
        {"1E5000", 0x1p127f},
        {"-0", -0.0f},
        {"3.4028235E38", std::numeric_limits<float>::max()},
        {"1.1754942E-38", 0x0.fffffep-126f},  // subnormal
        {"1.4E-45", std::numeric_limits<float>::denorm_min()},
        {"7.006492321624085E-46", 0.0f},  // exactly half the smallest: even is zero
        {"7.0065E-46", std::numeric_limits<float>::denorm_min()},
        {"1E-50", 0.0f},
        {"-1E-50", -0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Comparing bits tells -0.0f from 0.0f, which == would not.
        EXPECT_EQ(bitsOf(storeAsSingle(parseNumber(c.typed).value)), bitsOf(c.stored));
    }
    EXPECT_EQ(pendingError(), ErrorCode::none);
}

TEST_P(StoreAsSingle, TiesBetweenSubnormalSinglesGoToEven) {
    const Extended smallest = extendedFromSingle(std::numeric_limits<float>::denorm_min());
    struct Case {
        std::int64_t numerator, denominator;  // units of the smallest subnormal
        float stored;
    };
    // 3/2 and 5/2 units both go to 2 units, 2^-148, while 7/2 goes to 4. The last case is
    // 8388607.5 units, which rounds to 2^23 units, the smallest normal single.
    const Case cases[] = {
        {1, 2, 0.0f},      {3, 2, 0x1p-148f},   {5, 2, 0x1p-148f},
        {7, 2, 0x1p-147f}, {-3, 2, -0x1p-148f}, {-1, 2, -0.0f},
        {1, 3, 0.0f},      {2, 3, 0x1p-149f},   {(1 << 24) - 1, 2, 0x1p-126f},  // rounds up into the smallest normal
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.numerator << "/" << c.denominator);
        // The smallest subnormal is a power of two, so the halves are exact in extended form and
        // the ties are real ones.
        const Extended v =
            divide(multiply(smallest, extendedFromInteger(c.numerator)), extendedFromInteger(c.denominator));
        EXPECT_EQ(bitsOf(storeAsSingle(v)), bitsOf(c.stored));
    }
}

TEST_P(StoreAsSingle, TooLargeForASingleLeavesOverflowPending) {
    for (const char* typed : {"1E39", "-1E39", "3.4028236E38", "1E4000"}) {
        SCOPED_TRACE(typed);
        // Each case must start clear, or an overflow left by the one before could hide a missing
        // one.
        resetErrorState();
        const float stored = storeAsSingle(parseNumber(typed).value);
        // The stored result stays finite; only the pending error tells of the overflow.
        EXPECT_TRUE(std::isfinite(stored));
        EXPECT_EQ(pendingError(), ErrorCode::overflow);
        try {
            checkPendingError();
            ADD_FAILURE() << "nothing raised";
        } catch (const RunTimeError& error) {
            EXPECT_EQ(error.code, 6);
        }
    }
}

TEST_P(StoreAsSingle, JustBelowTheOverflowThresholdRoundsToTheLargestSingle) {
    // The threshold is 2^128 - 2^103, about 3.402823567797336616E38, halfway between the largest
    // single and 2^128. The two texts below have 18 digits, all of which are read, and lie just
    // under and just over it.
    EXPECT_EQ(storeAsSingle(parseNumber("3.4028235677973366E38").value), std::numeric_limits<float>::max());
    EXPECT_EQ(pendingError(), ErrorCode::none);
    storeAsSingle(parseNumber("3.40282356779733661E38").value);
    EXPECT_EQ(pendingError(), ErrorCode::none);
    storeAsSingle(parseNumber("3.40282356779733662E38").value);
    EXPECT_EQ(pendingError(), ErrorCode::overflow);
}

}  // namespace
}  // namespace flightplan
