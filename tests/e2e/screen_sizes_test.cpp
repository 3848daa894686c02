// flightplan-screen in terminals of other sizes than its screen: the rows
// that scroll away stay in the terminal's scrollback, a terminal of few rows
// shows the rows around the cursor, one too narrow shows a notice, and the
// shell always goes on right after the plan.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <optional>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "e2e/tmux_session.h"
#include "terminal/cp437.h"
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
    return support::planScreenRows(support::modelledPlan(code, count));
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

// The size the terminal has told the program: that of its pane's pseudo
// terminal, which tmux sets (and so signals) some time after it took a size.
std::pair<int, int> toldSize(const TmuxSession& session) {
    std::string tty = session.tmux({"display-message", "-p", "-t", "t", "#{pane_tty}"});
    while (!tty.empty() && tty.back() == '\n') tty.pop_back();
    winsize size{};
    const int terminal = ::open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (terminal >= 0) ::ioctl(terminal, TIOCGWINSZ, &size);
    ::close(terminal);
    return {size.ws_col, size.ws_row};
}

bool waitUntilTold(const TmuxSession& session, int columns, int rows) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (toldSize(session) != std::pair{columns, rows}) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Whether the process waits out a time (its closing beep's wait) now: the
// call it is in, or where a system that keeps that from a test
// (ptrace_scope) lets it wait, by name.
bool waitsOutATime(pid_t pid) {
    const std::string process = "/proc/" + std::to_string(pid);
    std::ifstream calls(process + "/syscall");
    long call = -1;
    if (calls >> call) return call == SYS_clock_nanosleep || call == SYS_nanosleep;
    return readFile(process + "/wchan").find("nanosleep") != std::string::npos;
}

// Resizes while the dialogue waits and while the closing beep plays: the
// terminal moves rows into its scrollback as it gets shorter and brings them
// back as it gets taller, and every row reaches the history once, in order.
// Six waypoints (the worked plan) stay on the screen; forty scroll the window.
TEST(ScreenSizes, EveryRowReachesTheHistoryOnceWhateverTheResizes) {
    const std::pair<int, std::vector<std::string>> plans[] = {{6, support::planScreenRows(support::code19count6)},
                                                              {40, planRows(19, 40)}};
    enum class Run { judged, stormPastTheBeep };
    // One run; its storm during the beep, told after the program's wait
    // ended, tested the limit docs/run-frame.md names (the end of a run
    // places its rows for the size last told) and is run again.
    const auto run = [](int count, const std::vector<std::string>& plan) {
        TmuxSession session(80, 25,
                            "sh -c 'echo $$ > program.pid; exec \"$0\"' " + support::shellQuote(program) +
                                "; echo $? > status; printf MARK; exec sleep 600");
        // With a deadline, the storm goes back to the full height at the
        // first resize past it. The program goes on 0.467 s after its
        // closing beep began.
        const auto storm = [&](std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt) {
            int height = 25;
            for (const int rows : {3, 25, 10, 25, 1, 17, 2, 25}) {
                if (deadline && std::chrono::steady_clock::now() >= *deadline) break;
                session.resize(80, height = rows);
                std::this_thread::sleep_for(std::chrono::milliseconds(30));  // a storm's pace, not a wait
            }
            if (height != 25) session.resize(80, 25);
            EXPECT_TRUE(waitUntilTold(session, 80, 25)) << "the terminal never told its last size";
        };
        EXPECT_TRUE(cursorRowIs(session, "?")) << session.dump();
        storm();
        answer(session, "40000");
        EXPECT_TRUE(session.waitForText("OUT OF RANGE")) << session.dump();
        EXPECT_TRUE(cursorRowIs(session, "?")) << session.dump();
        storm();
        answer(session, "19");
        EXPECT_TRUE(session.waitForText("Enter the Number of")) << session.dump();
        EXPECT_TRUE(cursorRowIs(session, "?")) << session.dump();
        storm();
        answer(session, std::to_string(count));
        const std::string dashes(support::planRule);
        EXPECT_TRUE(session.waitFor([&](const auto& rows) {
            return std::count(rows.begin(), rows.end(), dashes) == (count == 6 ? 2 : 1);
        })) << session.dump();
        storm(std::chrono::steady_clock::now() + std::chrono::milliseconds(150));
        const bool toldInTheBeep = waitsOutATime(std::stoi(readFile(session.folder() + "/program.pid")));
        EXPECT_TRUE(session.waitForText("MARK")) << session.dump();
        if (!toldInTheBeep) return Run::stormPastTheBeep;

        std::vector<std::string> expected = support::dialogueRows({"40000", "19"}, std::to_string(count));
        expected.insert(expected.end(), plan.begin(), plan.end());
        expected.push_back("MARK");
        auto history = session.history();
        while (!history.empty() && history.back().empty()) history.pop_back();
        const auto differ = std::mismatch(history.begin(), history.end(), expected.begin(), expected.end());
        EXPECT_TRUE(differ.first == history.end() && differ.second == expected.end())
            << count << " waypoints, history row " << (differ.first - history.begin() + 1) << " is \""
            << (differ.first == history.end() ? "(none)" : *differ.first) << "\", expected \""
            << (differ.second == expected.end() ? "(none)" : *differ.second) << "\"\n"
            << session.dump();
        return Run::judged;
    };
    for (const auto& [count, plan] : plans) {
        int tries = 1;
        while (run(count, plan) == Run::stormPastTheBeep && !::testing::Test::HasFailure()) {
            // The program waits 0.467 s in its beep: a storm of 150 ms that
            // never fits is a wait that is not there.
            ASSERT_LT(tries++, 5) << count << " waypoints: the storm never came inside the closing beep's wait";
        }
    }
}

// A storm of resizes while a long plan scrolls by: the terminal takes much of
// the output at other heights than it was made for (it reports each size
// after it has taken it), and still gets every row into its history once,
// in order. Both programs, the file program writing to the screen; the plan
// is long enough for the storm to end before it does.
TEST(ScreenSizes, EveryPlanRowReachesTheHistoryOnceThroughAResizeStorm) {
    constexpr int count = 150000;
    auto screenPlan = planRows(7, count);
    std::vector<std::string> filePlan;
    std::string row;
    for (const char byte : support::planFileBytes(support::modelledPlan(7, count))) {
        if (byte == '\n') {
            while (!row.empty() && row.back() == ' ') row.pop_back();  // as the history keeps it
            filePlan.push_back(row);
            row.clear();
        } else if (byte != '\r') {
            terminal::appendGlyph(row, static_cast<std::uint8_t>(byte));
        }
    }
    filePlan.push_back("Flight Plan created Commander.  Saved under: SCRN:");
    const std::pair<std::string, std::vector<std::string>> runs[] = {
        {support::shellQuote(program) + " --code 7 --count " + std::to_string(count), screenPlan},
        {support::shellQuote(support::builtProgram("flightplan-file")) + " --file SCRN: --code 7 --count " +
             std::to_string(count),
         filePlan},
    };
    for (const auto& [command, plan] : runs) {
        TmuxSession session(80, 25, command + "; printf MARK; exec sleep 600", count + 5000);
        // Once the plan scrolls (its heading gone from the screen).
        ASSERT_TRUE(session.waitFor([&](const auto& rows) {
            return !rows[0].empty() && std::find(rows.begin(), rows.end(), plan.front()) == rows.end() &&
                   std::find(rows.begin(), rows.end(), "- WELCOME COMMANDER -") == rows.end();
        })) << command
            << "\n"
            << session.dump();
        // Ten cycles, none started once the plan's code line is on the
        // screen: the run's last lines follow 0.467 s after the closing beep
        // began, and a resize told only after they went out is the limit
        // docs/run-frame.md names, not what this test is about.
        const auto planEnded = [&] {
            const auto rows = session.screen();
            return std::any_of(rows.begin(), rows.end(), [](const std::string& shown) {
                return shown.starts_with("The Generation Code for this Plan is:");
            });
        };
        for (int cycle = 0; cycle < 10 && !planEnded(); ++cycle) {
            session.resize(80, 10);
            session.resize(80, 25);
        }
        ASSERT_TRUE(session.waitForText("MARK", std::chrono::seconds(30))) << command << "\n" << session.dump();
        auto history = session.history();
        while (!history.empty() && history.back().empty()) history.pop_back();
        const auto heading = std::find(history.begin(), history.end(), plan.front());
        auto expected = plan;
        expected.push_back("MARK");
        const auto differ = std::mismatch(heading, history.end(), expected.begin(), expected.end());
        EXPECT_TRUE(differ.first == history.end() && differ.second == expected.end())
            << command << "\nhistory row " << (differ.first - history.begin() + 1) << " is \""
            << (differ.first == history.end() ? "(none)" : *differ.first) << "\", plan row "
            << (differ.second - expected.begin() + 1) << " \""
            << (differ.second == expected.end() ? "(none)" : *differ.second) << "\"\n"
            << session.dump();
    }
}

struct DirtyMode {
    const char* name;
    const char* set;  // what an earlier program left behind
};

// A terminal left in a mode the drawing does not expect: the dialogue, a plan
// that scrolls and the typed code come out as in a fresh terminal (typed 123,
// two Backspaces, and a 9 pasted, bracketed where the terminal brackets
// pastes), and the shell finds the modes at their defaults afterwards.
TEST(ScreenSizes, ATerminalLeftDirtyIsSetRightForTheRunAndAfterIt) {
    const DirtyMode modes[] = {
        {"scroll region", "\\033[1;10r"}, {"origin mode", "\\033[5;20r\\033[?6h"}, {"insert mode", "\\033[4h"},
        {"auto-wrap off", "\\033[?7l"},   {"line drawing set", "\\033(0"},         {"shifted to G1", "\\033)0\\016"},
        {"reverse video", "\\033[7m"},    {"bracketed paste", "\\033[?2004h"},
    };
    for (const auto& mode : modes) {
        TmuxSession session(80, 25, std::string("printf '") + mode.set + "'; " + inTerminal());
        ASSERT_TRUE(cursorRowIs(session, "?")) << mode.name << "\n" << session.dump();
        session.type("123");
        session.press("BSpace");
        session.press("BSpace");
        session.tmux({"set-buffer", "-b", "typed", "9"});
        session.tmux({"paste-buffer", "-p", "-b", "typed", "-t", "t"});
        ASSERT_TRUE(cursorRowIs(session, "? 19")) << mode.name << "\n" << session.dump();
        session.press("Enter");
        EXPECT_TRUE(session.waitForText("Enter the Number of")) << mode.name << "\n" << session.dump();
        answer(session, "40");
        ASSERT_TRUE(session.waitForText("MARK")) << mode.name << "\n" << session.dump();
        const auto history = session.history();
        const auto heading = std::find(history.begin(), history.end(), planRows(19, 40).front());
        auto expected = planRows(19, 40);
        expected.push_back("MARK");
        EXPECT_EQ(top({heading, history.end()}, expected.size()), expected) << mode.name << "\n" << session.dump();
        const std::string flags =
            session.tmux({"display-message", "-p", "-t", "t",
                          "#{insert_flag} #{origin_flag} #{wrap_flag} #{scroll_region_upper} #{scroll_region_lower}"});
        EXPECT_EQ(flags, "0 0 1 0 24\n") << mode.name;
    }
}

// While the dialogue outgrows a terminal of five rows, the row being typed on
// stays on it, the rows above it in the history.
TEST(ScreenSizes, TheTypedRowStaysOnAShortTerminal) {
    TmuxSession session(80, 5, inTerminal());
    ASSERT_TRUE(cursorRowIs(session, "?")) << session.dump();
    answer(session, "40000");
    ASSERT_TRUE(session.waitForText("OUT OF RANGE")) << session.dump();
    ASSERT_TRUE(cursorRowIs(session, "?")) << session.dump();
    const auto asked = support::dialogueRows({"40000", ""});
    EXPECT_EQ(session.screen(), std::vector<std::string>(asked.end() - 5, asked.end()));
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

// A resize during the closing beep's wait, after the last frame, to fewer
// columns than the plan's rows: the rows above the cursor are the
// terminal's own then (tmux splits them; a redraw would mix its split rows
// with the presenter's), the shell goes on below them, and widened again
// the terminal holds every row of the plan once, the shell's mark after it.
TEST(ScreenSizes, AResizeDuringTheClosingBeepKeepsEveryRowOnce) {
    TmuxSession session(80, 25, inTerminal());
    const std::string dashes(support::planRule);
    ASSERT_TRUE(cursorRowIs(session, "?")) << session.dump();
    answer(session, "1234");
    ASSERT_TRUE(session.waitForText("Enter the Number of")) << session.dump();
    answer(session, "5");
    ASSERT_TRUE(session.waitFor([&](const auto& rows) { return rows[9] == dashes; }, std::chrono::seconds(5)))
        << session.dump();
    session.resize(50, 25);
    ASSERT_TRUE(session.waitForText("MARK")) << session.dump();
    session.resize(80, 25);
    ASSERT_TRUE(session.waitFor([](const auto& rows) { return rows[0] == support::planHeading; })) << session.dump();
    auto expected = planRows(1234, 5);
    expected.push_back("MARK");
    EXPECT_EQ(top(session.screen(), expected.size()), expected) << session.dump();
    const auto history = session.history();
    EXPECT_EQ(std::count(history.begin(), history.end(), std::string(support::planHeading)), 1) << session.dump();
}

}  // namespace
}  // namespace flightplan
