// What flightplan-screen does with its terminal beyond drawing: a resize
// repaints, a stop hands the terminal back (the shell goes on below the
// console's cursor), a continue takes it again.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "e2e/tmux_session.h"
#include "support/program_run.h"
#include "support/pty_session.h"
#include "support/temp_folder.h"

namespace flightplan {
namespace {

using support::TmuxSession;

// Runs the built program in a real terminal and judges it from outside, by the rows on the screen
// and by the mode string `stty -g` prints. ProgramRun starts a shell line that saves the modes,
// runs the program, saves them again and prints MARK. A test waits for the first question,
// disturbs the program by a resize or a signal, then calls finish(), which answers both questions
// and compares the two saved files. The job-control test types into an interactive bash instead,
// and the zero-size test uses a bare pseudo-terminal.
const std::string program = support::builtProgram("flightplan-screen");

// Command output ends in a newline, which would spoil the tty path as a file name and the
// comparisons of mode strings.
std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

struct ProgramRun {
    explicit ProgramRun(const std::string& command = "stty -g > before; " + support::shellQuote(program) +
                                                     "; stty -g > after; printf MARK; exec sleep 600")
        : session(80, 25, command) {}

    TmuxSession session;
    std::string tty = trimmed(session.tmux({"display-message", "-p", "-t", "t", "#{pane_tty}"}));

    std::string modes() const { return trimmed(support::runCommand({"stty", "-F", tty, "-g"}).out); }
    // Writes to the terminal behind the program's back.
    void scribble() const { std::ofstream(tty) << "\x1b[2;1HSCRIBBLE" << std::flush; }
    // The program among the shell's descendants.
    pid_t programPid() const {
        std::vector<std::string> pending{trimmed(session.tmux({"display-message", "-p", "-t", "t", "#{pane_pid}"}))};
        while (!pending.empty()) {
            const std::string pid = pending.back();
            pending.pop_back();
            // The kernel keeps 15 characters of a command name, so the 17 of flightplan-screen are
            // cut to this.
            if (trimmed(support::contentsOf("/proc/" + pid + "/comm")) == "flightplan-scre") return std::stoi(pid);
            std::istringstream children(support::contentsOf("/proc/" + pid + "/task/" + pid + "/children"));
            for (std::string child; children >> child;) pending.push_back(child);
        }
        // Callers must check for 0 before signalling: kill(0, ...) goes to the caller's whole
        // process group.
        return 0;
    }
    bool atPrompt() const {
        return session.waitFor([](const auto& rows) { return rows[3] == "?"; });
    }
    bool hasScribble() const {
        for (const auto& row : session.screen())
            if (row.find("SCRIBBLE") != std::string::npos) return true;
        return false;
    }
    // Needs the first question on the screen. A failed ASSERT here leaves only this function, not
    // the test that called it. MARK is printed after the second stty, so once it shows both files
    // are complete.
    void finish() {
        session.type("1");
        session.press("Enter");
        ASSERT_TRUE(session.waitForText("Enter the Number")) << session.dump();
        session.type("1");
        session.press("Enter");
        ASSERT_TRUE(session.waitForText("MARK")) << session.dump();
        EXPECT_EQ(support::contentsOf(session.folder() + "/after"), support::contentsOf(session.folder() + "/before"));
    }
};

TEST(ScreenTerminal, ResizeRepaints) {
    ProgramRun run;
    ASSERT_TRUE(run.atPrompt()) << run.session.dump();
    // Overwrites the start of row 2, giving "SCRIBBLEndom Fight Plan...". It must be seen before
    // the resize, or the wait for the heading could be met by the row as first drawn.
    run.scribble();
    ASSERT_TRUE(run.session.waitForText("SCRIBBLE")) << run.session.dump();
    run.session.tmux({"resize-window", "-t", "t", "-x", "90", "-y", "25"});
    ASSERT_TRUE(run.session.waitFor([&](const auto& rows) {
        return rows[1] == "Enter Random Fight Plan Generation Code Number:";
    })) << run.session.dump();
    EXPECT_FALSE(run.hasScribble());
    run.finish();
}

TEST(ScreenTerminal, StopHandsTheTerminalBackAndContinueTakesItAgain) {
    ProgramRun run;
    ASSERT_TRUE(run.atPrompt()) << run.session.dump();
    const std::string before = trimmed(support::contentsOf(run.session.folder() + "/before"));
    const std::string raw = run.modes();
    // Without a difference here, the wait for restored modes would succeed before the signal did
    // anything.
    EXPECT_NE(raw, before);
    const pid_t pid = run.programPid();
    ASSERT_GT(pid, 0);

    // Twice: the second stop is handled as the first.
    for (int stop = 1; stop <= 2; ++stop) {
        ASSERT_EQ(::kill(pid, SIGTSTP), 0);
        bool restored = false;
        // The signal is handled in the program's own time, so the modes are polled, with up to 250
        // pauses of 20 ms, about 5 seconds.
        for (int i = 0; i < 250 && !restored; ++i) {
            restored = run.modes() == before;
            if (!restored) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_TRUE(restored) << "stop " << stop << ", modes while stopped: " << run.modes();
        EXPECT_TRUE(run.session.cursor().visible) << "stop " << stop;

        run.scribble();
        ASSERT_TRUE(run.session.waitForText("SCRIBBLE")) << run.session.dump();
        ASSERT_EQ(::kill(pid, SIGCONT), 0);
        ASSERT_TRUE(run.session.waitFor([&](const auto&) { return !run.hasScribble(); })) << run.session.dump();
        // Read once, without polling: the modes have to be back by the time the repaint shows.
        EXPECT_EQ(run.modes(), raw) << "stop " << stop;
    }
    run.finish();
}

// Stopped from a shell with job control: the shell's notice and prompt come
// where the exit would leave them, below the dialogue, which stays; fg takes
// the terminal again and the run goes on.
TEST(ScreenTerminal, AStopLeavesTheShellBelowTheDialogueAndFgGoesOn) {
    ProgramRun run("PS1='$ ' exec bash --norc --noprofile -i");
    ASSERT_TRUE(run.session.waitFor([](const auto& rows) { return rows[0] == "$"; })) << run.session.dump();
    // clear puts the program's first row at the top, so that atPrompt() finds the question on the
    // fourth row.
    run.session.type("cd " + support::shellQuote(support::programFolder()) + "; clear; ./flightplan-screen");
    run.session.press("Enter");
    ASSERT_TRUE(run.atPrompt()) << run.session.dump();
    const auto dialogue = run.session.screen();
    const pid_t pid = run.programPid();
    ASSERT_GT(pid, 0);

    ASSERT_EQ(::kill(pid, SIGTSTP), 0);
    // Rows count from 0: the dialogue holds 0 to 3, the shell's notice is 4 and its prompt 5.
    ASSERT_TRUE(run.session.waitFor([](const auto& rows) { return rows[5] == "$"; })) << run.session.dump();
    const auto stopped = run.session.screen();
    EXPECT_EQ(std::vector<std::string>(stopped.begin(), stopped.begin() + 4),
              std::vector<std::string>(dialogue.begin(), dialogue.begin() + 4))
        << run.session.dump();
    EXPECT_NE(stopped[4].find("Stopped"), std::string::npos) << run.session.dump();

    run.session.type("fg");
    run.session.press("Enter");
    // All 25 rows must match, so the notice, the prompt and the typed fg have to be gone.
    ASSERT_TRUE(run.session.waitFor([&](const auto& rows) { return rows == dialogue; })) << run.session.dump();
    EXPECT_EQ(run.session.cursor().row, 4);
    EXPECT_EQ(run.session.cursor().column, 3);
    for (const char* answer : {"1", "1"}) {
        run.session.type(answer);
        run.session.press("Enter");
    }
    ASSERT_TRUE(run.session.waitFor([](const auto& rows) { return rows[6] == "$"; })) << run.session.dump();
    EXPECT_EQ(run.session.screen()[5], std::string(54, '-'));
}

// A terminal that reports a size with one dimension 0 has no size known: the
// console is drawn for 80 by 25, not squeezed into a column.
TEST(ScreenTerminal, ASizeReportWithAZeroIsTakenAs80By25) {
    const support::TempFolder folder;
    support::PtySession session({program}, {{"FLIGHTPLAN_TONE", "off"}, {"TERM", "xterm"}}, folder.path().string(), 0,
                                24);
    ASSERT_TRUE(session.waitForOutput("- WELCOME COMMANDER -")) << session.output();
    // A bare carriage return is what the Enter key sends.
    session.type("1\r");
    ASSERT_TRUE(session.waitForOutput("Enter the Number of")) << session.output();
    session.type("1\r");
    EXPECT_EQ(session.waitForExit(), 0);
    EXPECT_NE(session.output().find("THE STAR SYSTEMS SELECTED FOR YOUR TRIP ARE AS FOLLOWS:"), std::string::npos)
        << session.output();
}

}  // namespace
}  // namespace flightplan
