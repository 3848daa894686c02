/*
 * Drives the plan generator's question dialogue in memory, with scripted keys in place of a
 * keyboard and a console that has no display. Each test queues its typed lines first, then calls
 * the questions in the order the answers were queued, since both read from the same key queue.
 * Results are checked as the returned floats and, in several tests, as the text left on the
 * console, so prompts, echoed input and repeated questions all count.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/plan_generator.h"
#include "support/scripted_keys.h"
#include "textio/console/line_input.h"
#include "textio/console/text_console.h"

namespace flightplan {
namespace {

// Members are initialised in declaration order: the display must come before the console that
// takes it, and the console and keys before the input that takes both.
struct Dialogue {
    terminal::NoDisplay display;
    TextConsole console{display};
    support::ScriptedKeys keys;
    LineInput input{console, keys};
    PlanGenerator generator;

    Dialogue() {
        // The error state lives outside this struct, so a fresh Dialogue alone would not clear
        // what an earlier case left.
        resetErrorState();
        console.clearScreen();
    }
    std::vector<std::string> rows() const {
        std::vector<std::string> rows;
        for (int row = 1; row <= 25; ++row) {
            // Console rows count from 1. Trailing blanks and empty rows at the bottom are dropped,
            // but an empty row between texts stays, so expected lists must include it.
            std::string text = console.rowText(row);
            while (!text.empty() && text.back() == ' ') text.pop_back();
            rows.push_back(text);
        }
        while (!rows.empty() && rows.back().empty()) rows.pop_back();
        return rows;
    }
};

TEST(PlanDialogue, WelcomeCodeAndCount) {
    Dialogue d;
    d.keys.line("1234").line("5");
    d.generator.showWelcome(d.console);
    EXPECT_EQ(d.generator.askGenerationCode(d.console, d.input), 1234.0f);
    EXPECT_EQ(d.generator.askWaypointCount(d.console, d.input), 5.0f);
    const std::vector<std::string> expected{
        "- WELCOME COMMANDER -",
        "Enter Random Fight Plan Generation Code Number:",
        "(input any number from -32768 to 32767)",
        "? 1234",
        "Enter the Number of Waypoints desired in this Flight Plan:",
        "? 5",
    };
    EXPECT_EQ(d.rows(), expected);
    // Six rows are filled, so the cursor waits at the start of the seventh.
    EXPECT_EQ(d.console.cursorRow(), 7);
    EXPECT_EQ(d.console.cursorColumn(), 1);
    EXPECT_EQ(d.generator.values().generationCode, 1234.0f);
    EXPECT_EQ(d.generator.values().waypointCount, 5.0f);
}

TEST(PlanDialogue, OutOfRangeAsksAgainWithBothPromptLines) {
    // The half steps show that the limits apply to the typed fraction, not to a rounded value.
    // 1E10 fits a float, so it is merely out of range, unlike 1E39 below.
    for (const char* rejected : {"32768", "-32769", "32767.5", "-32768.5", "1E10"}) {
        Dialogue d;
        d.keys.line(rejected).line("7");
        EXPECT_EQ(d.generator.askGenerationCode(d.console, d.input), 7.0f) << rejected;
        const std::vector<std::string> expected{
            "Enter Random Fight Plan Generation Code Number:",
            "(input any number from -32768 to 32767)",
            std::string("? ") + rejected,
            "Your Code Number input is - OUT OF RANGE -",
            "Enter Random Fight Plan Generation Code Number:",
            "(input any number from -32768 to 32767)",
            "? 7",
        };
        EXPECT_EQ(d.rows(), expected) << rejected;
    }
}

TEST(PlanDialogue, AcceptedCodes) {
    struct Case {
        const char* typed;
        float code;
    };
    // Empty or non-numeric text counts as 0, and " 99 ,5" gives 99: the blanks are skipped and the
    // part from the comma on is dropped.
    const Case cases[] = {{"32767", 32767.0f}, {"-32768", -32768.0f}, {"0", 0.0f},      {"12.5", 12.5f},
                          {"", 0.0f},          {"abc", 0.0f},         {" 99 ,5", 99.0f}};
    for (const auto& c : cases) {
        Dialogue d;
        d.keys.line(c.typed);
        EXPECT_EQ(d.generator.askGenerationCode(d.console, d.input), c.code) << c.typed;
        // Two prompt rows plus the input row; a repeated question would add more.
        EXPECT_EQ(d.rows().size(), 3u) << c.typed << ": asked once";
    }
    Dialogue d;
    d.keys.line("-");
    const float minusZero = d.generator.askGenerationCode(d.console, d.input);
    EXPECT_EQ(minusZero, 0.0f);
    // Minus zero compares equal to zero, so only the sign bit tells them apart.
    EXPECT_TRUE(std::signbit(minusZero));
}

TEST(PlanDialogue, CountIsTakenAsTyped) {
    // Unlike the code, the count comes back without a range check or rounding, even when negative
    // or fractional.
    const std::pair<const char*, float> cases[] = {{"2.9", 2.9f}, {"-3", -3.0f}, {"", 0.0f}, {"1e6", 1e6f}};
    for (const auto& [typed, count] : cases) {
        Dialogue d;
        d.keys.line(typed);
        EXPECT_EQ(d.generator.askWaypointCount(d.console, d.input), count) << typed;
    }
}

TEST(PlanDialogue, CodeTooLargeForSingleEndsWithError6AfterTheInput) {
    Dialogue d;
    // The largest float is about 3.4E38, so 1E39 overflows and raises an error instead of asking
    // again.
    d.keys.line("1E39").line("5");
    try {
        d.generator.askGenerationCode(d.console, d.input);
        FAIL() << "no error";
    } catch (const RunTimeError& error) {
        EXPECT_EQ(error.code, 6);
        EXPECT_NE(error.locator, 0u);
    }
    EXPECT_EQ(d.rows().back(), "? 1E39");  // nothing further asked
    // The two keys left are "5" and its line end.
    EXPECT_EQ(d.keys.keys.size(), 2u);     // the count's line was never read
}

TEST(PlanDialogue, TypedAheadKeysFeedTheNextQuestion) {
    // Every key is read in order, whatever prompt is on the screen.
    Dialogue d;
    // 40000 is refused, 19 answers the repeated code question, and 3 is left for the count.
    d.keys.line("40000").line("19").line("3");
    EXPECT_EQ(d.generator.askGenerationCode(d.console, d.input), 19.0f);
    EXPECT_EQ(d.generator.askWaypointCount(d.console, d.input), 3.0f);
}

}  // namespace
}  // namespace flightplan
