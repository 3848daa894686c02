// The "87" switch chooses the engine once at start-up.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

#include "support/environment_variable.h"
#include "textio/number/extended.h"

namespace flightplan {
namespace {

// These tests change the environment variable and the selected engine, both of which outlive a
// single test, so TearDown puts back an unset variable and the hardware engine, or software where
// there is no hardware.
class EngineChoice : public testing::Test {
protected:
    void TearDown() override {
        support::unsetVariable("87");
        selectArithmeticEngine(ArithmeticEngine::hardware);
    }

    // Sets up the variable, makes the start-up choice again and reads back the engine it selected.
    // A null value removes the variable, which is a different case from setting it to an empty
    // text.
    static ArithmeticEngine chosenWith(const char* value) {
        if (value == nullptr)
            support::unsetVariable("87");
        else
            support::setVariable("87", value);
        chooseArithmeticEngine();
        return arithmeticEngine();
    }
};

TEST_F(EngineChoice, FollowsTheFirstLetterOfTheVariable) {
    // The engine expected whenever the variable does not ask for software: hardware if the machine
    // has it.
    const ArithmeticEngine present =
        hardwareEngineAvailable() ? ArithmeticEngine::hardware : ArithmeticEngine::software;
    struct Case {
        const char* value;
        ArithmeticEngine engine;
    };
    // F and N ask for software in either case, whatever follows them. Only the very first
    // character counts, so the space in " N" hides the N and the machine's own engine stays.
    const Case cases[] = {
        {"F", ArithmeticEngine::software},
        {"n", ArithmeticEngine::software},
        {"No", ArithmeticEngine::software},
        {"false", ArithmeticEngine::software},
        {"T", present},
        {"y", present},
        {"", present},
        {"X", present},
        {" N", present},
        {nullptr, present},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(no variable)");
        // Starts from the engine that is not expected, so a choice that did nothing would fail.
        // Where there is no hardware both selections give software, and this check is weaker.
        selectArithmeticEngine(c.engine == ArithmeticEngine::software ? ArithmeticEngine::hardware
                                                                      : ArithmeticEngine::software);
        EXPECT_EQ(chosenWith(c.value), c.engine);
    }
}

TEST_F(EngineChoice, SelectingHardwareWhereThereIsNoneGivesSoftware) {
    selectArithmeticEngine(ArithmeticEngine::hardware);
    EXPECT_EQ(arithmeticEngine(), hardwareEngineAvailable() ? ArithmeticEngine::hardware : ArithmeticEngine::software);
    selectArithmeticEngine(ArithmeticEngine::software);
    EXPECT_EQ(arithmeticEngine(), ArithmeticEngine::software);
}

#if defined(__i386__) || defined(__x86_64__)
// Windows starts threads with the x87 precision at 53 bits: the engine must
// set the 64 it needs itself wherever it is chosen.
TEST_F(EngineChoice, HardwareSetsItsOwnPrecisionOnEveryThread) {
    if (!hardwareEngineAvailable()) GTEST_SKIP() << "no hardware engine here";
    Extended onHardware{}, inSoftware{};
    // The x87 control word belongs to the thread, so a thread of its own can be set to 53 bits
    // without disturbing the test runner. The join comes before the results are read.
    std::thread([&] {
        const std::uint16_t doublePrecision = 0x027F;
        asm volatile("fldcw %0" : : "m"(doublePrecision));
        selectArithmeticEngine(ArithmeticEngine::hardware);
        // 1/3 has no finite binary form, so it shows the precision in use: at 64 bits the
        // significand ends in ...AAAB, at 53 bits its low 11 bits would be zero.
        onHardware = divide(extendedFromInteger(1), extendedFromInteger(3));
        selectArithmeticEngine(ArithmeticEngine::software);
        inSoftware = divide(extendedFromInteger(1), extendedFromInteger(3));
    }).join();
    EXPECT_TRUE(sameBits(onHardware, inSoftware));
}

// Only choosing the engine sets the precision: asking whether it exists
// leaves the thread's control word as the thread had it.
TEST_F(EngineChoice, AskingForTheHardwareEngineChangesNothing) {
    std::uint16_t afterAsking = 0;
    std::uint16_t afterChoosing = 0;
    std::thread([&] {
        const std::uint16_t doublePrecision = 0x027F;
        asm volatile("fldcw %0" : : "m"(doublePrecision));
        static_cast<void>(hardwareEngineAvailable());
        // Read before anything is selected, so a change seen here can only come from the question
        // itself.
        asm volatile("fnstcw %0" : "=m"(afterAsking));
        selectArithmeticEngine(ArithmeticEngine::hardware);
        asm volatile("fnstcw %0" : "=m"(afterChoosing));
    }).join();
    EXPECT_EQ(afterAsking, 0x027F);
    if (hardwareEngineAvailable()) {
        // Differs from 0x027F only in bit 8, which turns the precision field from 53 bits to 64.
        EXPECT_EQ(afterChoosing, 0x037F);
    }
}
#endif

}  // namespace
}  // namespace flightplan
