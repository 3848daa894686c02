// The two engines give the same bits for every operation, and so the same
// number texts and stored singles.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>

#include "engine_fixture.h"
#include "random_values.h"
#include "textio/number/number_text.h"

namespace flightplan {
namespace {

// Each test here hands a calculation to onBoth, which runs it on the hardware engine and then on
// the software engine, and compares the two results bit by bit. Neither result is held against a
// known answer, so an error that both engines share does not show in these tests.
class EngineAgreement : public testing::Test {
protected:
    void SetUp() override {
        // Without hardware, selecting it gives the software engine, and each test would compare
        // software with itself and pass without proving anything.
        if (!hardwareEngineAvailable()) GTEST_SKIP() << "only one engine on this machine";
        resetErrorState();
    }
    // onBoth leaves the software engine selected, so hardware is put back here for whatever test
    // runs next in this process. GoogleTest calls this after a skipped SetUp too; on such a
    // machine the selection falls back to software.
    void TearDown() override {
        selectArithmeticEngine(ArithmeticEngine::hardware);
        resetErrorState();
    }

    // Calls the operation twice and returns the hardware result first, the software result second.
    // Whatever the operation reads must be the same both times: random operands have to be drawn
    // before the call, since a draw inside it would give each engine different input. State that
    // the first run leaves behind is not cleared between the two.
    template <typename Operation>
    static auto onBoth(Operation operation) {
        selectArithmeticEngine(ArithmeticEngine::hardware);
        const auto hardware = operation();
        selectArithmeticEngine(ArithmeticEngine::software);
        const auto software = operation();
        return std::pair{hardware, software};
    }
};

constexpr int sampleSize = 1'000'000;

// Stop after a few reports rather than flooding the log.
constexpr int reportLimit = 5;

// The reports carry the operands' bits as well as the results, so a failing pair can be copied
// into a test of its own without replaying the sequence that led to it.
TEST_F(EngineAgreement, ArithmeticOnRandomOperands) {
    RandomValues random(20240601);
    int failures = 0;
    for (int i = 0; i < sampleSize && failures < reportLimit; ++i) {
        // The two declarators are evaluated in order, so a is drawn before b with any compiler. As
        // two arguments of one call the order would be open.
        const Extended a = random.extended(), b = random.extended();
        const auto product = onBoth([&] { return multiply(a, b); });
        const auto quotient = onBoth([&] { return divide(a, b); });
        const auto whole = onBoth([&] { return roundToWhole(a); });
        const auto order = onBoth([&] { return compare(a, b); });
        const auto single = onBoth([&] { return extendedToSingle(a); });
        // Bits are compared, not values: with == a NaN would differ from itself and -0 would pass
        // for +0. The orderings can use ==, because two unordered results are equal to each other.
        const bool same = sameBits(product.first, product.second) && sameBits(quotient.first, quotient.second) &&
                          sameBits(whole.first, whole.second) && order.first == order.second &&
                          bitsOf(single.first.value) == bitsOf(single.second.value) &&
                          single.first.overflow == single.second.overflow;
        if (!same) {
            // ADD_FAILURE does not leave the test, so the loop goes on to the next pair until
            // reportLimit is reached.
            ++failures;
            ADD_FAILURE() << "a " << testing::PrintToString(a) << " b " << testing::PrintToString(b) << " product "
                          << testing::PrintToString(product.first) << " / " << testing::PrintToString(product.second)
                          << " quotient " << testing::PrintToString(quotient.first) << " / "
                          << testing::PrintToString(quotient.second) << " whole " << testing::PrintToString(whole.first)
                          << " / " << testing::PrintToString(whole.second) << " single " << bitsOf(single.first.value)
                          << " / " << bitsOf(single.second.value);
        }
    }
}

TEST_F(EngineAgreement, ConversionsIntoExtended) {
    RandomValues random(7);
    for (int i = 0; i < sampleSize; ++i) {
        const float f = random.single();
        const auto fromSingle = onBoth([&] { return extendedFromSingle(f); });
        // Shifting by a drawn count spreads the integers over many sizes. Unshifted draws would
        // nearly all be huge: of 64-bit values only one in 65536 is below 2^48.
        const auto n = static_cast<std::int64_t>(random.next() >> random.below(64));
        // Even i converts the negated number and odd i the number as drawn, so both signs are
        // covered.
        const auto fromInteger = onBoth([&] { return extendedFromInteger(i % 2 ? n : -n); });
        if (!sameBits(fromSingle.first, fromSingle.second) || !sameBits(fromInteger.first, fromInteger.second)) {
            FAIL() << "single " << bitsOf(f) << " integer " << n;
        }
    }
}

// Operands the processor treats specially: NaNs meeting NaNs, the invalid
// operations, and encodings arithmetic never makes.
TEST_F(EngineAgreement, SpecialOperands) {
    // The first member is the 64-bit significand, whose top bit is the explicit integer bit; the
    // second holds the sign in bit 15 and the exponent below it. The unnormal, for example, has
    // the exponent of 1 but a clear integer bit.
    const Extended values[] = {
        {0, 0},                         // +0
        {0, 0x8000},                    // -0
        {1ull << 63, 0x7FFF},           // infinity
        {1ull << 63, 0xFFFF},           // -infinity
        {0xC000000000000000u, 0x7FFF},  // quiet NaN
        {0xC000000000000001u, 0xFFFF},  // quiet NaN, larger payload
        {0xA000000000000000u, 0x7FFF},  // signalling NaN
        {0xC000000000000000u, 0xFFFF},  // the default NaN
        {1, 0},                         // smallest subnormal
        {0x8000000000000001u, 0},       // pseudo-denormal
        {0x4000000000000000u, 0x3FFF},  // unnormal
        {0, 0x7FFF},                    // pseudo-infinity
        {0x4000000000000000u, 0x7FFF},  // pseudo-NaN
        {1ull << 63, 0x3FFF},           // 1
        {0xFFFFFFFFFFFFFFFFu, 0x7FFE},  // largest
    };
    // The two loops go through all ordered pairs, each value with itself included. A NaN thus
    // stands on either side of another, and invalid operations such as 0 x infinity, 0 / 0 and
    // infinity / infinity all come up.
    for (const Extended& a : values) {
        for (const Extended& b : values) {
            SCOPED_TRACE(testing::PrintToString(a) + " " + testing::PrintToString(b));
            const auto product = onBoth([&] { return multiply(a, b); });
            const auto quotient = onBoth([&] { return divide(a, b); });
            const auto order = onBoth([&] { return compare(a, b); });
            EXPECT_TRUE(sameBits(product.first, product.second))
                << testing::PrintToString(product.first) << " / " << testing::PrintToString(product.second);
            EXPECT_TRUE(sameBits(quotient.first, quotient.second))
                << testing::PrintToString(quotient.first) << " / " << testing::PrintToString(quotient.second);
            EXPECT_TRUE(order.first == order.second);
        }
        // These take one operand, so once for each a is enough. The trace of the inner loop has
        // ended here, which is why the checks below print a themselves.
        const auto whole = onBoth([&] { return roundToWhole(a); });
        const auto single = onBoth([&] { return extendedToSingle(a); });
        EXPECT_TRUE(sameBits(whole.first, whole.second)) << testing::PrintToString(a);
        EXPECT_EQ(bitsOf(single.first.value), bitsOf(single.second.value)) << testing::PrintToString(a);
    }
}

// Follows a whole conversion to text rather than one operation. FAIL leaves the test at the first
// difference, and the bits it prints identify the single exactly, which its decimal text might
// not.
TEST_F(EngineAgreement, NumberTextsOfRandomSingles) {
    RandomValues random(1);
    for (int i = 0; i < sampleSize; ++i) {
        const float f = random.finiteSingle();
        const auto text = onBoth([&] { return formatSingle(f); });
        if (text.first.view() != text.second.view()) {
            FAIL() << "single " << bitsOf(f) << ": " << text.first.view() << "/ " << text.second.view();
        }
    }
}

TEST_F(EngineAgreement, TypedNumbersOfEverySyntax) {
    RandomValues random(2);
    // Everything one run produces: the parsed value with its used count, the single stored from
    // it, and the error left pending.
    struct Outcome {
        ParsedNumber parsed;
        float stored;
        ErrorCode pending;
    };
    for (int i = 0; i < sampleSize; ++i) {
        const std::string typed = random.typedNumber();
        // The text is drawn outside the lambda, so both engines read the same one. The error state
        // is shared by both runs, so it is cleared at the start of each and read before the run
        // returns; otherwise an error from the hardware run could be taken for one of the software
        // run.
        const auto outcome = onBoth([&] {
            resetErrorState();
            const ParsedNumber parsed = parseNumber(typed);
            // Stored in a statement of its own before pendingError() is read, so the outcome also
            // holds an error raised by storing.
            const float stored = storeAsSingle(parsed.value);
            return Outcome{parsed, stored, pendingError()};
        });
        const Outcome& h = outcome.first;
        const Outcome& s = outcome.second;
        if (!sameBits(h.parsed.value, s.parsed.value) || h.parsed.used != s.parsed.used ||
            bitsOf(h.stored) != bitsOf(s.stored) || h.pending != s.pending) {
            FAIL() << typed << ": " << testing::PrintToString(h.parsed.value) << " / "
                   << testing::PrintToString(s.parsed.value);
        }
    }
}

}  // namespace
}  // namespace flightplan
