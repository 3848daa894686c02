/*
 * Suites derive from OnEachEngine and are registered with ON_EACH_ENGINE, which runs every TEST_P
 * once for each engine. PrintTo and bitsOf serve the failure messages and bit comparisons.
 */
#pragma once
// Runs a test once on each arithmetic engine, with nothing pending before it.
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <ostream>
#include <string>

#include "textio/error_state.h"
#include "textio/number/extended.h"

namespace flightplan {

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Extended. The value 1 prints as {8000000000000000 3FFF}.
inline void PrintTo(const Extended& v, std::ostream* os) {
    char text[40];
    std::snprintf(text, sizeof text, "{%016llX %04X}", static_cast<unsigned long long>(v.significand), v.signExponent);
    *os << text;
}

inline std::string engineName(const testing::TestParamInfo<ArithmeticEngine>& info) {
    return info.param == ArithmeticEngine::hardware ? "hardware" : "software";
}

class OnEachEngine : public testing::TestWithParam<ArithmeticEngine> {
protected:
    void SetUp() override {
        // Checked before selecting, because selecting absent hardware quietly gives software and
        // the test would run there twice.
        if (GetParam() == ArithmeticEngine::hardware && !hardwareEngineAvailable()) {
            GTEST_SKIP() << "no 64-bit-significand hardware type here";
        }
        selectArithmeticEngine(GetParam());
        resetErrorState();
    }
    void TearDown() override { resetErrorState(); }
};

#define ON_EACH_ENGINE(suite)                                                                                         \
    INSTANTIATE_TEST_SUITE_P(Engines, suite, testing::Values(ArithmeticEngine::hardware, ArithmeticEngine::software), \
                             engineName)

inline std::uint32_t bitsOf(float f) { return std::bit_cast<std::uint32_t>(f); }

}  // namespace flightplan
