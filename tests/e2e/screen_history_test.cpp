// What real terminals keep of flightplan-screen: every row once in the
// history, in order, at any height and through any resize, in tmux and in
// GNU screen (which keeps what a clear of the whole screen takes away). The
// expected rows are the plan worked out apart from the program
// (support/worked_plans.h) and the dialogue as the user reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "e2e/gnu_screen_session.h"
#include "e2e/tmux_session.h"
#include "support/program_run.h"
#include "support/worked_plans.h"

namespace flightplan {
namespace {

using support::TmuxSession;

const std::string screenProgram = support::builtProgram("flightplan-screen");

// The program with its answers on the command line, then a mark where the shell goes on.
std::string planThenMark(int code, int count) {
    return "FLIGHTPLAN_TONE=off " + support::shellQuote(screenProgram) + " --code " + std::to_string(code) +
           " --count " + std::to_string(count) + "; printf MARK; exec sleep 600";
}
std::string dialogueThenMark() {
    return "FLIGHTPLAN_TONE=off " + support::shellQuote(screenProgram) + "; printf MARK; exec sleep 600";
}

std::vector<std::string> withoutTrailingBlankRows(std::vector<std::string> rows) {
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
}

// "" when `history` from its first `expected.front()` on is `expected`, else
// where they part.
std::string whereTheyPart(const std::vector<std::string>& history, const std::vector<std::string>& expected) {
    const auto start = std::find(history.begin(), history.end(), expected.front());
    if (start == history.end()) return "\"" + expected.front() + "\" is not in the history";
    const auto [kept, wanted] = std::mismatch(start, history.end(), expected.begin(), expected.end());
    if (kept == history.end() && wanted == expected.end()) return "";
    return "history row " + std::to_string(kept - history.begin() + 1) + " is \"" +
           (kept == history.end() ? "(none)" : *kept) + "\", expected row " +
           std::to_string(wanted - expected.begin() + 1) + " \"" + (wanted == expected.end() ? "(none)" : *wanted) +
           "\"";
}

std::vector<std::string> planAndMark(int code, int count) {
    auto rows = support::planScreenRows(support::modelledPlan(code, count));
    rows.push_back("MARK");
    return rows;
}

// Once the plan scrolls: its heading gone from the screen.
bool planScrolls(const std::vector<std::string>& rows) {
    return !rows[0].empty() && std::find(rows.begin(), rows.end(), support::planHeading) == rows.end();
}

// Until the screen shows rows other than `before`: the program wrote on.
bool wroteOn(const TmuxSession& session) {
    const auto before = session.screen();
    return session.waitFor([&](const auto& rows) { return rows != before; });
}

bool showsNotice(const TmuxSession& session) { return session.waitForText("needs at least"); }

bool cursorRowIs(const TmuxSession& session, std::string_view text) {
    return session.waitFor([&](const auto& rows) {
        const auto cursor = session.cursor();
        return cursor.visible && cursor.row >= 1 && rows[static_cast<std::size_t>(cursor.row - 1)] == text;
    });
}


// A terminal taller than the console's 25 rows, resized while a long plan
// pours out (each resize once the program wrote on after the one before):
// shorter, taller again, just taller than 25 rows. The terminal takes much
// of the output at sizes it has not told yet.
TEST(ScreenHistory, ATallTerminalKeepsEveryPlanRowOnceThroughResizes) {
    constexpr int count = 150000;
    TmuxSession session(80, 40, planThenMark(777, count), count + 5000);
    ASSERT_TRUE(session.waitFor(planScrolls)) << session.dump();
    for (const int rows : {10, 50, 26, 40}) {
        session.resize(80, rows);
        if (!wroteOn(session)) break;  // the plan has ended
    }
    ASSERT_TRUE(session.waitForText("MARK", std::chrono::seconds(30))) << session.dump();
    EXPECT_EQ(whereTheyPart(withoutTrailingBlankRows(session.history()), planAndMark(777, count)), "")
        << session.dump();
}

// Too narrow for a while as the plan pours out: the rows written while the
// notice is up reach the history too, each once, and the notice never.
TEST(ScreenHistory, RowsWrittenWhileTheNoticeIsUpReachTheHistory) {
    constexpr int count = 150000;
    TmuxSession session(80, 25, planThenMark(777, count), count + 5000);
    ASSERT_TRUE(session.waitFor(planScrolls)) << session.dump();
    session.resize(30, 25);
    ASSERT_TRUE(showsNotice(session)) << session.dump();
    session.resize(80, 25);
    ASSERT_TRUE(session.waitForText("MARK", std::chrono::seconds(30))) << session.dump();
    EXPECT_EQ(whereTheyPart(withoutTrailingBlankRows(session.history()), planAndMark(777, count)), "")
        << session.dump();
}

// Resizes without a pause through the plan's last moments and its end: the
// closing rows and the shell's prompt after them, each once.
TEST(ScreenHistory, ResizesAsThePlanEndsLoseNoRow) {
    constexpr int count = 150000;
    TmuxSession session(80, 25, planThenMark(777, count), count + 5000);
    ASSERT_TRUE(session.waitFor(planScrolls)) << session.dump();
    const auto ended = [&] {
        const auto rows = session.screen();
        return std::any_of(rows.begin(), rows.end(), [](const std::string& row) { return row.ends_with("MARK"); });
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (std::size_t step = 0; !ended() && std::chrono::steady_clock::now() < deadline; ++step)
        session.resize(80, std::array{3, 20, 7, 25}[step % 4]);
    session.resize(80, 25);
    ASSERT_TRUE(session.waitForText("MARK")) << session.dump();
    EXPECT_EQ(whereTheyPart(withoutTrailingBlankRows(session.history()), planAndMark(777, count)), "")
        << session.dump();
}

// The dialogue narrowed below its rows' width and widened again, then made
// too narrow (the notice) and wide again: its rows once in the history, the
// notice's never, and the plan after them.
TEST(ScreenHistory, TheDialogueNarrowedAndWidenedIsInTheHistoryOnce) {
    TmuxSession session(80, 25, dialogueThenMark());
    ASSERT_TRUE(cursorRowIs(session, "?")) << session.dump();
    session.type("123");
    ASSERT_TRUE(cursorRowIs(session, "? 123")) << session.dump();
    for (const int columns : {45, 30}) {
        session.resize(columns, 25);
        if (columns < 40)
            ASSERT_TRUE(showsNotice(session)) << session.dump();
        else
            ASSERT_TRUE(session.waitFor([](const auto& rows) {
                return std::all_of(rows.begin(), rows.end(), [](const std::string& row) { return row.size() <= 45; });
            })) << session.dump();
        session.resize(80, 25);
        ASSERT_TRUE(cursorRowIs(session, "? 123")) << columns << " columns\n" << session.dump();
    }
    session.press("Enter");
    ASSERT_TRUE(session.waitForText("Enter the Number of")) << session.dump();
    session.type("3");
    session.press("Enter");
    ASSERT_TRUE(session.waitForText("MARK")) << session.dump();
    auto expected = support::dialogueRows({"123"}, "3");
    const auto plan = planAndMark(123, 3);
    expected.insert(expected.end(), plan.begin(), plan.end());
    EXPECT_EQ(whereTheyPart(withoutTrailingBlankRows(session.history()), expected), "") << session.dump();
}

// GNU screen keeps a cleared screen in its history: the start takes one
// screen of it, the shell's, by the program's own clear, and a narrowing
// below the rows' width and back takes none.
TEST(ScreenHistory, GnuScreenKeepsOneScreenAtTheStartAndNoneForANarrowing) {
    constexpr int height = 25;
    support::GnuScreenSession gnuScreen(80, height, "printf 'hello\\n'; " + dialogueThenMark());
    TmuxSession& pane = gnuScreen.pane();
    ASSERT_TRUE(cursorRowIs(pane, "?")) << pane.dump();
    pane.type("123");
    ASSERT_TRUE(cursorRowIs(pane, "? 123")) << pane.dump();
    auto history = gnuScreen.history();
    std::vector<std::string> shellScreen(height);
    shellScreen[0] = "hello";
    auto expected = shellScreen;
    const auto dialogue = support::dialogueRows({"123"});
    expected.insert(expected.end(), dialogue.begin(), dialogue.end());
    EXPECT_EQ(withoutTrailingBlankRows(history), expected);

    pane.resize(45, height);
    ASSERT_TRUE(pane.waitFor([](const auto& rows) {
        return std::all_of(rows.begin(), rows.end(), [](const std::string& row) { return row.size() <= 45; });
    })) << pane.dump();
    ASSERT_TRUE(cursorRowIs(pane, "? 123")) << pane.dump();
    pane.resize(80, height);
    ASSERT_TRUE(pane.waitFor([](const auto& rows) {
        return rows[1] == "Enter Random Fight Plan Generation Code Number:";
    })) << pane.dump();
    EXPECT_EQ(withoutTrailingBlankRows(gnuScreen.history()), expected) << pane.dump();
}

}  // namespace
}  // namespace flightplan
