// flightplan-screen in terminals of other sizes than its screen: the rows
// that scroll away stay in the terminal's scrollback, a terminal of few rows
// shows the rows around the cursor, one too narrow shows a notice, and the
// shell always goes on right after the plan.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <thread>

#include "e2e/tmux_session.h"
#include "support/program_run.h"
#include "support/temp_folder.h"
#include "support/worked_plans.h"

namespace flightplan {
namespace {

using support::TmuxSession;

const std::string program = support::builtProgram("flightplan-screen");

std::string readFile(const std::string& path) { return support::contentsOf(path); }

// The whole plan as the screen program shows it, the closing dashes
// included, from the model of the tests.
std::vector<std::string> planRows(int code, int count) {
    std::vector<std::string> rows;
    std::istringstream lines(support::planScreenText(support::modelledPlan(code, count)));
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    return rows;
}

// The program, then a mark where the shell goes on.
std::string inTerminal() { return support::shellQuote(program) + "; echo $? > status; printf MARK; exec sleep 600"; }

std::vector<std::string> top(const std::vector<std::string>& rows, std::size_t count) {
    return {rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(std::min(count, rows.size()))};
}

void answer(TmuxSession& session, const std::string& text) {
    session.type(text);
    session.press("Enter");
}

bool cursorRowIs(const TmuxSession& session, std::string_view text) {
    return session.waitFor([&](const auto& rows) {
        const auto cursor = session.cursor();
        return cursor.visible && rows[static_cast<std::size_t>(cursor.row - 1)] == text;
    });
}

// Runs a whole plan; the terminal's history from the plan's heading on.
std::vector<std::string> historyAfterPlan(TmuxSession& session, int code, int count) {
    EXPECT_TRUE(cursorRowIs(session, "?")) << session.dump();
    answer(session, std::to_string(code));
    EXPECT_TRUE(session.waitForText("Enter the Number of")) << session.dump();
    answer(session, std::to_string(count));
    EXPECT_TRUE(session.waitForText("MARK")) << session.dump();
    const auto history = session.history();
    const auto heading = std::find(history.begin(), history.end(), planRows(code, count).front());
    return {heading, history.end()};
}

struct Size {
    int columns;
    int rows;
    int count;
};

void PrintTo(const Size& size, std::ostream* out) {
    *out << size.columns << "x" << size.rows << ", " << size.count << " waypoints";
}

class ScreenSizes : public ::testing::TestWithParam<Size> {};

// Every row of the plan, heading first, in the terminal's history in order,
// nothing lost, doubled or overwritten, and the shell's mark right after.
TEST_P(ScreenSizes, TheWholePlanIsInTheHistoryAndTheShellGoesOnAfterIt) {
    const auto [columns, rows, count] = GetParam();
    TmuxSession session(columns, rows, inTerminal());
    const auto history = historyAfterPlan(session, 7, count);
    auto expected = planRows(7, count);
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(count) + 5);  // heading, dashes, empty, code, dashes
    expected.push_back("MARK");
    ASSERT_GE(history.size(), expected.size()) << session.dump();
    EXPECT_EQ(top(history, expected.size()), expected) << session.dump();
    EXPECT_EQ(readFile(session.folder() + "/status"), "0\n");
}

INSTANTIATE_TEST_SUITE_P(Terminals, ScreenSizes,
                         ::testing::Values(Size{80, 25, 60}, Size{100, 40, 60}, Size{80, 10, 12}, Size{80, 10, 40},
                                           Size{80, 5, 12}, Size{80, 5, 40}),
                         [](const auto& instance) {
                             return std::to_string(instance.param.columns) + "x" + std::to_string(instance.param.rows) +
                                    "_" + std::to_string(instance.param.count);
                         });

// While the dialogue outgrows a terminal of five rows, the row being typed on
// stays on it, the rows above it in the history.
TEST(ScreenSizes, TheTypedRowStaysOnAShortTerminal) {
    TmuxSession session(80, 5, inTerminal());
    ASSERT_TRUE(cursorRowIs(session, "?")) << session.dump();
    answer(session, "40000");
    ASSERT_TRUE(session.waitForText("OUT OF RANGE")) << session.dump();
    ASSERT_TRUE(cursorRowIs(session, "?")) << session.dump();
    EXPECT_EQ(session.screen(), (std::vector<std::string>{"? 40000", "Your Code Number input is - OUT OF RANGE -",
                                                          "Enter Random Fight Plan Generation Code Number:",
                                                          "(input any number from -32768 to 32767)", "?"}));
    session.type("12");
    ASSERT_TRUE(cursorRowIs(session, "? 12")) << session.dump();
    EXPECT_EQ(session.cursor().column, 5);
    const auto history = session.history();
    EXPECT_NE(std::find(history.begin(), history.end(), "? 40000"), history.end()) << session.dump();
}

bool plainNotice(const std::vector<std::string>& rows) {
    bool anyText = false;
    for (const auto& row : rows) {
        anyText = anyText || !row.empty();
        if (!std::all_of(row.begin(), row.end(),
                         [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '.'; }))
            return false;
    }
    return anyText;
}

// Too narrow for the console: a plain notice, while the program goes on with
// what is typed; once the terminal is wide enough, the console as it stands
// (40 columns, as chosen at the start).
TEST(ScreenSizes, TooNarrowShowsANoticeUntilWideEnough) {
    for (const auto& [columns, rows] : {std::pair{20, 5}, std::pair{1, 1}}) {
        TmuxSession session(columns, rows, inTerminal());
        ASSERT_TRUE(session.waitFor(plainNotice)) << columns << "x" << rows << "\n" << session.dump();
        if (columns == 20) {
            EXPECT_TRUE(session.waitForText("40 columns")) << session.dump();
        }
        session.type("12");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_TRUE(plainNotice(session.screen())) << session.dump();
        EXPECT_FALSE(session.cursor().visible);
        session.resize(80, 25);
        ASSERT_TRUE(cursorRowIs(session, "? 12")) << session.dump();
        EXPECT_EQ(top(session.screen(), 5),
                  (std::vector<std::string>{"- WELCOME COMMANDER -", "Enter Random Fight Plan Generation Code",
                                            "Number:", "(input any number from -32768 to 32767)", "? 12"}));
        EXPECT_EQ(session.cursor().column, 5);
        session.press("Enter");
        ASSERT_TRUE(session.waitForText("Enter the Number of")) << columns << "x" << rows << "\n" << session.dump();
        answer(session, "3");
        ASSERT_TRUE(session.waitForText("MARK")) << session.dump();
        EXPECT_EQ(session.screen()[0], "THE STAR SYSTEMS SELECTED FOR YOUR TRIP") << session.dump();
        EXPECT_EQ(readFile(session.folder() + "/status"), "0\n");
    }
}

// A resize during the closing beep's wait, after the last frame: the hand-back
// draws the plan for the new size (the 80 columns cut at 50, nothing wrapped).
TEST(ScreenSizes, AResizeDuringTheClosingBeepIsDrawn) {
    TmuxSession session(80, 25, inTerminal());
    const std::string dashes(54, '-');
    ASSERT_TRUE(cursorRowIs(session, "?")) << session.dump();
    answer(session, "1234");
    ASSERT_TRUE(session.waitForText("Enter the Number of")) << session.dump();
    answer(session, "5");
    ASSERT_TRUE(session.waitFor([&](const auto& rows) { return rows[9] == dashes; }, std::chrono::seconds(5)))
        << session.dump();
    session.resize(50, 25);
    ASSERT_TRUE(session.waitForText("MARK")) << session.dump();
    auto expected = planRows(1234, 5);
    for (auto& row : expected) row = row.substr(0, 50);
    expected.push_back("MARK");
    EXPECT_EQ(top(session.screen(), expected.size()), expected) << session.dump();
}

}  // namespace
}  // namespace flightplan
