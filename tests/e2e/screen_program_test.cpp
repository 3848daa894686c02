// flightplan-screen as a user meets it: in a real terminal, and through pipes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/tmux_session.h"
#include "support/program_run.h"
#include "support/temp_folder.h"
#include "support/worked_plans.h"

namespace flightplan {
namespace {

using support::TmuxSession;

const std::string program = support::builtProgram("flightplan-screen");
const std::string heading(support::planHeading);
const std::string dashes(support::planRule);

std::vector<std::string> top(const std::vector<std::string>& rows, std::size_t count) {
    return {rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(std::min(count, rows.size()))};
}

// Runs the program in a terminal between two snapshots of the terminal's
// settings, then writes a mark where the shell goes on. The shell traps
// Ctrl+C so that it outlives an interrupted program (an ignored SIGINT would
// be inherited).
std::string inTerminal(const std::string& before = "") {
    return "trap : INT; " + before + "stty -g > before; " + support::shellQuote(program) +
           "; echo $? > status; stty -g > after; printf MARK; exec sleep 600";
}

void expectTerminalAsFound(const TmuxSession& session) {
    ASSERT_TRUE(session.waitForText("MARK")) << session.dump();
    const std::string before = support::contentsOf(session.folder() + "/before");
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(support::contentsOf(session.folder() + "/after"), before);
}

// The top of the screen after the code 40000 was entered: out of range, and
// the question asked again.
const std::vector<std::string> outOfRangeAskedAgain = support::dialogueRows({"40000", ""});

TEST(ScreenProgram, DialogueThenPlanIn80Columns) {
    TmuxSession session(80, 25, inTerminal());
    ASSERT_TRUE(session.waitFor([](const auto& rows) { return rows[3] == "?"; })) << session.dump();
    EXPECT_EQ(top(session.screen(), 4), support::dialogueRows({""}));
    EXPECT_EQ(session.cursor().row, 4);
    EXPECT_EQ(session.cursor().column, 3);
    EXPECT_TRUE(session.cursor().visible);
    session.type("40000");
    session.press("Enter");
    ASSERT_TRUE(session.waitFor([](const auto& rows) { return rows[7] == "?"; })) << session.dump();
    EXPECT_EQ(top(session.screen(), 8), outOfRangeAskedAgain);
    session.type("12x");
    session.press("BSpace");
    session.type("34");
    session.press("Enter");
    ASSERT_TRUE(session.waitFor([](const auto& rows) { return rows[9] == "?"; })) << session.dump();
    EXPECT_EQ(session.screen()[7], "? 1234");
    EXPECT_EQ(session.screen()[8], "Enter the Number of Waypoints desired in this Flight Plan:");
    session.type("5");
    session.press("Enter");

    expectTerminalAsFound(session);
    const auto expected = support::planScreenRows(support::code1234count5);
    const auto rows = session.screen();
    EXPECT_EQ(top(rows, expected.size()), expected) << session.dump();
    // The shell goes on where the console's cursor stood: the row after the dashes.
    EXPECT_EQ(rows[expected.size()], "MARK") << session.dump();
    EXPECT_EQ(support::contentsOf(session.folder() + "/status"), "0\n");
    EXPECT_TRUE(session.cursor().visible);
}

// The command line's answers are typed into their questions for all to see;
// an out-of-range code is asked again, and that answer comes from the keys.
TEST(ScreenProgram, CommandLineAnswersAreTypedIntoTheirQuestions) {
    TmuxSession session(80, 25,
                        "trap : INT; stty -g > before; " + support::shellQuote(program) +
                            " --code 40000 -n 5; echo $? > status; stty -g > after; printf MARK; exec sleep 600");
    ASSERT_TRUE(session.waitFor([](const auto& rows) { return rows[7] == "?"; })) << session.dump();
    EXPECT_EQ(top(session.screen(), 8), outOfRangeAskedAgain);
    session.type("1234");
    session.press("Enter");
    expectTerminalAsFound(session);
    const auto expected = support::planScreenRows(support::code1234count5);
    EXPECT_EQ(top(session.screen(), expected.size()), expected) << session.dump();
    EXPECT_EQ(support::contentsOf(session.folder() + "/status"), "0\n");
}

TEST(ScreenProgram, FortyColumnsOnANarrowTerminal) {
    TmuxSession session(60, 25, inTerminal("printf '%060d' 0; "));
    ASSERT_TRUE(session.waitFor([](const auto& rows) { return rows[4] == "?"; })) << session.dump();
    // The 48-byte prompt wraps at column 40; the 39-byte line fits after it.
    EXPECT_EQ(top(session.screen(), 5),
              (std::vector<std::string>{"- WELCOME COMMANDER -", "Enter Random Fight Plan Generation Code",
                                        "Number:", "(input any number from -32768 to 32767)", "?"}));
    session.type("0");
    session.press("Enter");
    ASSERT_TRUE(session.waitForText("Enter the Number of")) << session.dump();
    session.type("3");
    session.press("Enter");
    expectTerminalAsFound(session);
    const auto rows = session.screen();
    // 55 and 54 bytes: each wraps onto a second row of the 40 columns.
    EXPECT_EQ(rows[0], "THE STAR SYSTEMS SELECTED FOR YOUR TRIP");
    EXPECT_EQ(rows[1], heading.substr(40));
    EXPECT_EQ(rows[2], dashes.substr(0, 40));
    EXPECT_EQ(rows[3], dashes.substr(40));
    for (const auto& row : rows)
        EXPECT_LE(row.size(), 40u * 3) << row;  // nothing right of column 40... in bytes of UTF-8
    for (const auto& row : rows)
        if (row != "MARK") {
            EXPECT_EQ(row.find("0000"), std::string::npos) << "row 1 was not cleared: " << row;
        }
}

TEST(ScreenProgram, NineteenWaypointsScrollTheHeadingAway) {
    for (const auto& [count, headingStays] : {std::pair{18, true}, std::pair{19, false}}) {
        TmuxSession session(80, 25, inTerminal());
        ASSERT_TRUE(session.waitFor([](const auto& rows) { return rows[3] == "?"; })) << session.dump();
        session.type("7");
        session.press("Enter");
        ASSERT_TRUE(session.waitForText("Enter the Number of")) << session.dump();
        session.type(std::to_string(count));
        session.press("Enter");
        expectTerminalAsFound(session);
        const auto rows = session.screen();
        EXPECT_EQ(rows[0] == heading, headingStays) << count << "\n" << session.dump();
        EXPECT_EQ(rows[headingStays ? 22 : 22], dashes) << count << "\n" << session.dump();
        EXPECT_EQ(rows[23], "MARK") << count << "\n" << session.dump();
    }
}

TEST(ScreenProgram, InterruptedAtThePromptRestoresTheTerminal) {
    TmuxSession session(80, 25, inTerminal());
    ASSERT_TRUE(session.waitFor([](const auto& rows) { return rows[3] == "?"; })) << session.dump();
    session.type("12");
    session.press("C-c");
    expectTerminalAsFound(session);
    EXPECT_EQ(support::contentsOf(session.folder() + "/status"), "130\n");
    EXPECT_TRUE(session.cursor().visible);
}

TEST(ScreenProgram, EditingKeysInATerminal) {
    TmuxSession session(80, 25, inTerminal());
    ASSERT_TRUE(session.waitFor([](const auto& rows) { return rows[3] == "?"; })) << session.dump();
    session.type("12");
    session.press("Left");
    session.type("3");
    ASSERT_TRUE(session.waitForText("? 13")) << session.dump();
    session.press("Escape");  // alone: erases the line once no sequence follows
    ASSERT_TRUE(session.waitFor([](const auto& rows) { return rows[3] == "?"; })) << session.dump();
    session.type("5");
    session.press("C-z");   // a key, not a suspend: 1Ah shows as an arrow
    session.press("Home");  // a key without a character: a blank cell
    session.type("9");
    ASSERT_TRUE(session.waitForText("? 5\u2192 9")) << session.dump();
    session.press("Enter");
    ASSERT_TRUE(session.waitForText("Enter the Number of")) << session.dump();
    session.press("Enter");
    expectTerminalAsFound(session);
    EXPECT_EQ(session.screen()[3], std::string(support::planCodeLabel) + " 5") << session.dump();
}

TEST(ScreenProgram, RedirectedOutputGetsTheFinalScreen) {
    TmuxSession session(80, 25, inTerminal().replace(inTerminal().find("; echo"), 0, " > plan.txt"));
    ASSERT_TRUE(session.waitFor([](const auto& rows) { return rows[3] == "?"; })) << session.dump();
    session.type("1234");
    session.press("Enter");
    ASSERT_TRUE(session.waitForText("Enter the Number of")) << session.dump();
    session.type("5");
    session.press("Enter");
    expectTerminalAsFound(session);
    std::string expected;
    for (const auto& row : support::planScreenRows(support::code1234count5)) expected += row + "\n";
    EXPECT_EQ(support::contentsOf(session.folder() + "/plan.txt"), expected);
    EXPECT_EQ(top(session.screen(), 10), support::planScreenRows(support::code1234count5));
}

// Without any terminal: keys from a pipe, the final screen on standard output.
std::string throughPipe(const std::string& input) {
    const auto outcome = support::runBuilt("flightplan-screen", input);
    EXPECT_EQ(outcome.signal, 0) << input;
    return outcome.out;
}

std::string text(const std::vector<std::string>& rows) {
    std::string joined;
    for (const auto& row : rows) joined += row + "\n";
    return joined;
}

TEST(ScreenProgram, DialoguesThroughAPipe) {
    struct Case {
        std::string input;
        std::vector<std::string> screen;
    };
    const Case cases[] = {
        {"1234\n5\n", support::planScreenRows(support::code1234count5)},
        {"1234\r\n5\r\n", support::planScreenRows(support::code1234count5)},
        {"1234\r5", support::planScreenRows(support::code1234count5)},  // the end of input ends the line
        {"40000\n-40000\n0\n5\n", support::planScreenRows(support::code0count5)},
        {"32767\n0\n", support::planScreenRows(support::modelledPlan(32767, 0))},
        {"-32768\n0\n", support::planScreenRows(support::modelledPlan(-32768, 0))},
        {"12.5\n0\n", support::planScreenRows({"12.5", "0", " 12.5 ", {}})},
        {"-\n5\n", support::planScreenRows(support::minusZeroCount5)},
        {"19\n2.9\n", support::planScreenRows(support::firstWaypoints(support::code19count6, 2))},
        {"", support::planScreenRows(support::modelledPlan(0, 0))},  // no input at all: every line is empty
        {"5\n-3\n", support::planScreenRows(support::modelledPlan(5, 0))},
    };
    for (const auto& c : cases) EXPECT_EQ(throughPipe(c.input), text(c.screen)) << c.input;
}

}  // namespace
}  // namespace flightplan

namespace flightplan {
namespace {

TEST(ScreenProgram, ErrorReportIsPartOfTheFinalScreen) {
    const std::string out = throughPipe("1E39\n5\n");
    const std::string dialogue =
        "- WELCOME COMMANDER -\nEnter Random Fight Plan Generation Code Number:\n"
        "(input any number from -32768 to 32767)\n? 1E39\n\nError 6 at pgm-ctr: ";
    EXPECT_EQ(out.substr(0, dialogue.size()), dialogue) << out;
    EXPECT_EQ(out.find("Enter the Number"), std::string::npos) << out;
    EXPECT_EQ(out.back(), '\n');
}

}  // namespace
}  // namespace flightplan
