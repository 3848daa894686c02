// flightplan-file in a real terminal: the saved line where the console's fit
// rule puts it, and a plan sent into a closed pipe reported on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "e2e/tmux_session.h"
#include "support/program_run.h"

namespace flightplan {
namespace {

using namespace support;

const std::string savedMessage = "Flight Plan created Commander.  Saved under:";

std::string fileCommand(const std::string& tail = "") {
    return "FLIGHTPLAN_TONE=off " + shellQuote(builtProgram("flightplan-file")) + tail;
}

// The row below the code prompts that holds the saved message.
std::size_t savedRow(const std::vector<std::string>& rows) {
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (rows[row].rfind(savedMessage, 0) == 0) return row;
    }
    return rows.size();
}

// Code 100 and 3 waypoints, once the file name is entered.
void answerCodeAndCount(TmuxSession& session) {
    ASSERT_TRUE(session.waitForText("(input any number from -32768 to 32767)")) << session.dump();
    session.type("100");
    session.press("Enter");
    ASSERT_TRUE(session.waitForText("Waypoints desired")) << session.dump();
    session.type("3");
    session.press("Enter");
}

void answer(TmuxSession& session, const std::string& name) {
    ASSERT_TRUE(session.waitForText("Enter Filename: ?")) << session.dump();
    session.type(name);
    session.press("Enter");
    answerCodeAndCount(session);
}

TEST(FileTerminal, AShortNameFollowsTheMessageOnItsRow) {
    TmuxSession session(80, 25, fileCommand());
    answer(session, "plan.txt");
    ASSERT_TRUE(session.waitUntilFinished()) << session.dump();
    const auto rows = session.screen();
    const auto row = savedRow(rows);
    ASSERT_LT(row, rows.size()) << session.dump();
    EXPECT_EQ(rows[row], savedMessage + " plan.txt") << session.dump();
    EXPECT_EQ(rows[row - 1], "? 3") << session.dump();
    EXPECT_TRUE(std::filesystem::exists(session.folder() + "/plan.txt"));
}

TEST(FileTerminal, ANameThatDoesNotFitStartsTheNextRow) {
    const std::string name(36, 'n');
    TmuxSession session(80, 25, fileCommand());
    answer(session, name);
    ASSERT_TRUE(session.waitUntilFinished()) << session.dump();
    const auto rows = session.screen();
    const auto row = savedRow(rows);
    ASSERT_LT(row + 1, rows.size()) << session.dump();
    EXPECT_EQ(rows[row], savedMessage) << session.dump();
    EXPECT_EQ(rows[row + 1], name) << session.dump();
}

TEST(FileTerminal, TheConsoleNameOnTheTerminalShowsThePlanOnTheScreen) {
    TmuxSession session(80, 25, fileCommand());
    answer(session, "CONS:");
    ASSERT_TRUE(session.waitUntilFinished()) << session.dump();
    const auto rows = session.screen();
    const auto row = savedRow(rows);
    ASSERT_LT(row, rows.size()) << session.dump();
    EXPECT_EQ(rows[row], savedMessage + " CONS:") << session.dump();
    EXPECT_EQ(rows[row - 1], "The Generation Code for this Plan is:  100") << session.dump();
    EXPECT_EQ(rows[row - 7], "THE STAR SYSTEMS SELECTED FOR YOUR TRIP ARE AS FOLLOWS:") << session.dump();
    EXPECT_EQ(rows[row - 8], "? 3") << session.dump();
}

// A pane made narrower than the console during the run follows the cursor
// across the columns: the line as it is typed, and the saved line's end.
TEST(FileTerminal, APaneMadeNarrowerFollowsTheCursorAcrossTheColumns) {
    const std::string name = "plan-for-the-crew.txt";
    TmuxSession session(80, 25, fileCommand());
    ASSERT_TRUE(session.waitForText("Enter Filename: ?")) << session.dump();
    session.resize(60, 25);
    ASSERT_TRUE(session.waitFor([](const auto& rows) { return rows[1] == "Enter Filename: ?"; })) << session.dump();
    // Typed up to console column 63: the cursor, at 64, on the pane's last column.
    const std::string typed = "Enter Filename: ? " + name + std::string(24, 'X');
    session.type(name + std::string(24, 'X'));
    ASSERT_TRUE(session.waitFor([&](const auto& rows) { return rows[1] == typed.substr(4); })) << session.dump();
    EXPECT_EQ(session.screen()[0], "LCOME COMMANDER -");
    EXPECT_EQ(session.cursor().column, 60);
    for (int i = 0; i < 24; ++i) session.press("BSpace");
    ASSERT_TRUE(session.waitFor([&](const auto& rows) { return rows[1] == "Enter Filename: ? " + name; }))
        << session.dump();
    EXPECT_EQ(session.screen()[0], "- WELCOME COMMANDER -");
    session.press("Enter");
    answerCodeAndCount(session);
    ASSERT_TRUE(session.waitUntilFinished()) << session.dump();
    // The saved line ends at console column 66, the shell's prompt after it.
    const std::string saved = savedMessage + " " + name;
    const auto rows = session.screen();
    EXPECT_NE(std::find(rows.begin(), rows.end(), saved.substr(saved.size() - 59)), rows.end()) << session.dump();
    EXPECT_TRUE(std::filesystem::exists(session.folder() + "/" + name));
}

// A path that names the program's own terminal, whatever its name, is the
// screen: the plan goes through the console, never under it.
TEST(FileTerminal, APathToTheTerminalItselfShowsThePlanOnTheScreen) {
    for (const std::string name : {"/dev/tty", "/dev/stdout", "pane"}) {
        TmuxSession session(80, 25, fileCommand());
        const std::string typed =
            name == "pane" ? session.tmux({"display-message", "-p", "-t", "t", "#{pane_tty}"}) : name;
        answer(session, typed.substr(0, typed.find('\n')));
        ASSERT_TRUE(session.waitUntilFinished()) << session.dump();
        const auto rows = session.screen();
        const auto row = savedRow(rows);
        ASSERT_LT(row, rows.size()) << name << "\n" << session.dump();
        EXPECT_EQ(rows[row - 1], "The Generation Code for this Plan is:  100") << name << "\n" << session.dump();
        EXPECT_EQ(rows[row - 2], "") << session.dump();
        EXPECT_EQ(rows[row - 7], "THE STAR SYSTEMS SELECTED FOR YOUR TRIP ARE AS FOLLOWS:") << session.dump();
        EXPECT_EQ(rows[row - 8], "? 3") << session.dump();
        EXPECT_EQ(rows[row + 1], "") << name << "\n" << session.dump();
    }
}

// On a terminal too narrow for the console the notice stands in for it; at
// the end the screen comes in its place as plain lines, error report and all.
TEST(FileTerminal, AnErrorOnATerminalTooNarrowIsShownInPlaceOfTheNotice) {
    const struct {
        std::vector<std::string> answers;
        int code;
    } cases[] = {{{"/nonexist/x"}, 76}, {{"plan.txt", "12", "1E39"}, 6}};
    for (const auto& [answers, code] : cases) {
        TmuxSession session(30, 25, fileCommand());
        ASSERT_TRUE(session.waitForText("needs at least")) << session.dump();
        for (const auto& typed : answers) {
            session.type(typed);
            session.press("Enter");
        }
        ASSERT_TRUE(session.waitUntilFinished()) << session.dump();
        EXPECT_EQ(session.exitStatus(), code);
        std::string shown;
        for (const auto& row : session.screen()) shown += row.size() == 30 ? row : row + "\n";
        const std::string report = "Error " + std::to_string(code) + " at pgm-ctr: ";
        EXPECT_NE(shown.find("? " + answers.back() + "\n\n" + report), std::string::npos) << session.dump();
        EXPECT_EQ(shown.find("needs at least"), std::string::npos) << session.dump();
        EXPECT_EQ(shown.rfind("- WELCOME COMMANDER -\nEnter Filename: ?", 0), 0u) << session.dump();
    }
}

TEST(FileTerminal, APlanIntoAClosedPipeIsReportedOnTheScreen) {
    TmuxSession session(80, 25, "{ " + fileCommand() + "; echo \"status $?\" >&2; } | true");
    answer(session, "CONS:");
    ASSERT_TRUE(session.waitForText("status 57")) << session.dump();
    ASSERT_TRUE(session.waitForText("Error 57 at pgm-ctr: ")) << session.dump();
    EXPECT_FALSE(session.waitForText("Saved under", std::chrono::milliseconds(0))) << session.dump();
}

}  // namespace
}  // namespace flightplan
