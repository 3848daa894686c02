// The "87" switch chooses the engine once at start-up.
#include <gtest/gtest.h>

#include "support/environment_variable.h"
#include "textio/number/extended.h"

namespace flightplan {
namespace {

class EngineChoice : public testing::Test {
protected:
    void TearDown() override {
        support::unsetVariable("87");
        selectArithmeticEngine(ArithmeticEngine::hardware);
    }

    static ArithmeticEngine chosenWith(const char* value) {
        if (value == nullptr) support::unsetVariable("87");
        else support::setVariable("87", value);
        chooseArithmeticEngine();
        return arithmeticEngine();
    }
};

TEST_F(EngineChoice, FollowsTheFirstLetterOfTheVariable) {
    const ArithmeticEngine present =
        hardwareEngineAvailable() ? ArithmeticEngine::hardware : ArithmeticEngine::software;
    struct Case {
        const char* value;
        ArithmeticEngine engine;
    };
    const Case cases[] = {
        {"F", ArithmeticEngine::software},  {"n", ArithmeticEngine::software},
        {"No", ArithmeticEngine::software}, {"false", ArithmeticEngine::software},
        {"T", present},                     {"y", present},
        {"", present},                      {"X", present},
        {" N", present},                    {nullptr, present},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(no variable)");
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

}  // namespace
}  // namespace flightplan
