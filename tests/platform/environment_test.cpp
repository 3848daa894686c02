/*
 * Checks how the text of an environment variable becomes a yes, no or detect switch, first from a
 * bare value and then through the process environment.
 */
#include "platform/environment.h"

#include <gtest/gtest.h>

#include "support/environment_variable.h"

namespace flightplan::platform {
namespace {

TEST(EnvironmentSwitch, FirstLetterDecides) {
    // The null pointer stands for an unset variable. Nothing is skipped before the first
    // character, so " y" is detect.
    const std::pair<const char*, Switch> cases[] = {
        {nullptr, Switch::detect}, {"", Switch::detect},   {"T", Switch::yes},    {"true", Switch::yes},
        {"yes", Switch::yes},      {"Y", Switch::yes},     {"f", Switch::no},     {"No", Switch::no},
        {"0", Switch::detect},     {" y", Switch::detect}, {"x", Switch::detect},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(switchFromValue(value), expected) << (value ? value : "(unset)");
}

TEST(EnvironmentSwitch, ReadsTheVariable) {
    support::setVariable("FLIGHTPLAN_TEST_SWITCH", "nope");
    EXPECT_EQ(environmentSwitch("FLIGHTPLAN_TEST_SWITCH"), Switch::no);
    // Unsetting also keeps the variable from reaching later tests.
    support::unsetVariable("FLIGHTPLAN_TEST_SWITCH");
    EXPECT_EQ(environmentSwitch("FLIGHTPLAN_TEST_SWITCH"), Switch::detect);
}

}  // namespace
}  // namespace flightplan::platform
