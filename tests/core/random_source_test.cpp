/*
 * Checks the random number source by comparing states, fractions and indices exactly, without a
 * tolerance. Seeding sets the 32-bit state, each draw steps that state first, and the fraction is
 * then the state's upper 31 bits divided by 2^31. The tests follow this path from seed to state to
 * fraction to catalogue index, first on listed values and then in long runs beside a model. Two
 * sources stay in step only while they have the same seed and the same number of draws.
 */
#include "core/random_source.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

#include "support/plan_model.h"

namespace flightplan {
namespace {

// A fraction lies in 0 to just below 1, so the index lies in 0 to 67. With k = 67387907 the
// product 68 × k / 2^31 is about 2.13, which gives index 2.
int indexOf(double fraction) { return static_cast<int>(RandomSource::roundDown(68.0 * fraction)); }

std::vector<int> firstIndices(float seed, int count) {
    RandomSource random;
    random.seed(seed);
    std::vector<int> indices;
    for (int i = 0; i < count; ++i) indices.push_back(indexOf(random.nextFraction()));
    return indices;
}

struct SeedCase {
    float seed;
    std::uint32_t state;
};

// 0.0 and -0.0 compare equal as floats but differ in the sign bit, so they must start different
// sequences. A numeric conversion of the seed would lose that, and the half in 1.5 as well.
TEST(RandomSource, SeedIsTheBitPattern) {
    const SeedCase cases[] = {{0.0f, 0x00000000},      {-0.0f, 0x80000000},    {1.0f, 0x3F800000},
                              {-1.0f, 0xBF800000},     {1.5f, 0x3FC00000},     {19.0f, 0x41980000},
                              {1234.0f, 0x449A4000},   {-1234.0f, 0xC49A4000}, {32767.0f, 0x46FFFE00},
                              {-32768.0f, 0xC7000000}, {12.5f, 0x41480000}};
    for (const auto& c : cases) {
        RandomSource random;
        random.seed(c.seed);
        EXPECT_EQ(random.state(), c.state) << c.seed;
    }
}

// Each k is the state after the draw shifted right by one bit: 0x08088406 gives 67387907, and
// state 1 gives 0 because the lowest bit is dropped.
struct StepCase {
    float seed;
    std::vector<std::uint32_t> states;
    std::vector<std::uint32_t> ks;
    std::vector<int> indices;
};

// From seed 0 the first step leaves just the increment, 1, and the second shows the multiplier
// plus that increment, 0x08088405 + 1.
TEST(RandomSource, WorkedSequences) {
    const StepCase cases[] = {
        {0.0f,
         {0x00000001, 0x08088406, 0xDC6DAC1F, 0x33DC589C, 0x45DE2B0D, 0xABF18B42},
         {0, 67387907, 1849087503, 435039310, 586093958, 1442366881},
         {0, 2, 58, 13, 18, 45}},
        {1234.0f,
         {0xE0034001, 0x1518C406, 0x7EBEEC1F, 0x4472989C, 0x11CD6B0D, 0x049DCB42},
         {1879154688, 176972291, 1063220751, 574180430, 149337478, 38725025},
         {59, 5, 33, 18, 4, 1}},
        {1.5f,
         {0x3EC00001, 0x41C88406, 0xFD2DAC1F, 0xD79C589C},
         {526385152, 551830019, 2123814415, 1808673870},
         {16, 17, 67, 57}},
    };
    for (const auto& c : cases) {
        RandomSource random;
        random.seed(c.seed);
        for (std::size_t i = 0; i < c.states.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "seed " << c.seed << " draw " << i);
            const double fraction = random.nextFraction();
            EXPECT_EQ(random.state(), c.states[i]);
            EXPECT_EQ(fraction, std::ldexp(static_cast<double>(c.ks[i]), -31));
            EXPECT_EQ(indexOf(fraction), c.indices[i]);
        }
    }
}

TEST(RandomSource, IndexSequencesOfOtherSeeds) {
    // The source itself lets 57 come twice running; drawing again on a repeat is left to the plan
    // generator.
    EXPECT_EQ(firstIndices(19.0f, 6), (std::vector<int>{44, 12, 0, 57, 57, 30}));
    EXPECT_EQ(firstIndices(-1234.0f, 6), (std::vector<int>{25, 39, 67, 52, 38, 35}));
    // The first step from 0x80000000 gives 0x80000001, so k is 2^30, the fraction exactly one half
    // and the index 34.
    EXPECT_EQ(firstIndices(-0.0f, 6), (std::vector<int>{34, 36, 24, 47, 52, 11}));
    // 12.5 must differ from both whole neighbours, which fails if a seed is rounded either way.
    EXPECT_NE(firstIndices(12.5f, 6), firstIndices(12.0f, 6));
    EXPECT_NE(firstIndices(12.5f, 6), firstIndices(13.0f, 6));
}

// The step wraps modulo 2^32: 0xFFFFFFFF acts as -1, so the next state is 1 - 0x08088405 =
// 0xF7F77BFC. Its product with 68 is about 65.86, hence index 65.
TEST(RandomSource, UnseededStartAndWrap) {
    RandomSource random;
    EXPECT_EQ(random.state(), 0xFFFFFFFFu);
    EXPECT_EQ(indexOf(random.nextFraction()), 65);
    EXPECT_EQ(random.state(), 0xF7F77BFCu);
}

TEST(RandomSource, LargestFractionGives67) {
    // States 0xFFFFFFFE and 0xFFFFFFFF both hold k = 2^31 - 1.
    const double largest = std::ldexp(static_cast<double>(0x7FFFFFFFu), -31);
    EXPECT_EQ(indexOf(largest), 67);
    // A product rounded up to 68.0 would index past the last line. 68 × (2^31 - 1) needs 38 bits,
    // so a double holds it exactly.
    EXPECT_LT(68.0 * largest, 68.0);
}

// Long runs against the tests' own restatement of the generator.
TEST(RandomSource, LongSequencesAreThoseOfTheDefinition) {
    for (const float seed : {7.25f, -0.0f, 12.5f, -32768.0f}) {
        RandomSource random;
        random.seed(seed);
        support::ModelSource model(seed);
        for (int i = 0; i < 100000; ++i) {
            const double fraction = random.nextFraction();
            const std::uint32_t state = model.step();
            ASSERT_EQ(random.state(), state) << "seed " << seed << " draw " << i;
            ASSERT_EQ(fraction, std::ldexp(static_cast<double>(state >> 1), -31)) << "seed " << seed << " draw " << i;
        }
    }
}

// The seeds differ in the top bit alone. An odd multiplier keeps a difference of 2^31 modulo 2^32
// through each step, and half the state range is 0.5 as a fraction.
TEST(RandomSource, OppositeSeedsDifferByOneHalf) {
    RandomSource positive, negative;
    positive.seed(321.0f);
    negative.seed(-321.0f);
    for (int i = 0; i < 1000; ++i) {
        const double a = positive.nextFraction();
        const double b = negative.nextFraction();
        ASSERT_EQ(positive.state() ^ negative.state(), 0x80000000u);
        ASSERT_EQ(std::fabs(a - b), 0.5);
    }
}

TEST(RandomSource, RoundDownGoesTowardMinusInfinity) {
    EXPECT_EQ(RandomSource::roundDown(2.75), 2.0);
    // A cast to an integer would cut toward zero and give -2 here.
    EXPECT_EQ(RandomSource::roundDown(-2.25), -3.0);
    EXPECT_EQ(RandomSource::roundDown(-3.0), -3.0);
    EXPECT_EQ(RandomSource::roundDown(0.0), 0.0);
}

// The whole-number draw is roundDown(n × fraction) exactly, for the
// catalogue's 68 and the extremes, from every kind of state.
TEST(RandomSource, WholeNumberDrawIsTheRoundedDownProduct) {
    // With n = 1 each draw is 0 yet must still step the state. 2^22 times a 31-bit k stays within
    // the 53 bits of a double.
    for (const std::uint32_t n : {1u, 2u, 68u, 1u << 22}) {
        // The last seed is a NaN as a float; its bits equal the unseeded state.
        for (const float seed : {0.0f, -0.0f, 1234.0f, -32768.0f, std::bit_cast<float>(0xFFFFFFFFu)}) {
            RandomSource fractions;
            RandomSource wholes;
            support::ModelSource model(seed);
            fractions.seed(seed);
            wholes.seed(seed);
            for (int i = 0; i < 200000; ++i) {
                const std::uint32_t expected = model.below(n);
                ASSERT_EQ(wholes.nextBelow(n), expected) << "n " << n << " seed " << seed << " draw " << i;
                ASSERT_EQ(RandomSource::roundDown(n * fractions.nextFraction()), expected)
                    << "n " << n << " seed " << seed << " draw " << i;
            }
            // Equal end states show that both kinds of draw cost one step each.
            EXPECT_EQ(wholes.state(), model.state());
            EXPECT_EQ(fractions.state(), model.state());
        }
    }
}

}  // namespace
}  // namespace flightplan
