// The Windows edition under wine, against the Linux programs built from the
// same sources: for the same answers, the same plan files, final screens,
// error reports and exit codes, through pipes and in a terminal. Runs when
// FLIGHTPLAN_WINDOWS_BIN_DIR names the folder of the .exe files (the Windows
// pass of scripts/test sets it), and is skipped otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "e2e/tmux_session.h"
#include "support/program_run.h"
#include "support/readme_commands.h"
#include "support/temp_folder.h"
#include "support/worked_plans.h"

namespace flightplan {
namespace {

using support::TmuxSession;

const std::string wine = FLIGHTPLAN_SOURCE_DIR "/scripts/wine";

#define REQUIRE_WINDOWS_EDITION() \
    if (support::windowsProgramFolder().empty()) GTEST_SKIP() << "FLIGHTPLAN_WINDOWS_BIN_DIR not set"

using support::windowsProgram;

struct RunResult {
    std::string out;
    int status = -1;
    std::string file;  // what the run wrote into its output file, if any
};

// Where a run writes besides standard output: a file in its folder, made
// empty beforehand when `existing`, and the run's environment settings.
struct Output {
    std::string name = "plan.txt";
    bool existing = false;
    support::Environment environment;
};

// One run with the answers on standard input, in a folder of its own.
RunResult run(std::vector<std::string> argv, const std::string& answers, const Output& output) {
    support::TempFolder folder;
    if (output.existing) support::writeFile(folder.file(output.name), "");
    support::Invocation invocation;
    invocation.argv = std::move(argv);
    invocation.input = answers;
    invocation.environment = output.environment;
    invocation.workingDirectory = folder.path().string();
    const support::Outcome outcome = support::runProgram(invocation);
    RunResult result{outcome.out, outcome.status, ""};
    if (std::filesystem::exists(folder.file(output.name))) result.file = support::contentsOf(folder.file(output.name));
    return result;
}

void expectSameRuns(const std::string& program, const std::string& answers, const Output& onLinuxOutput = {},
                    const Output& onWindowsOutput = {}, const std::vector<std::string>& arguments = {}) {
    std::vector<std::string> linuxRun{support::builtProgram(program)};
    std::vector<std::string> windowsRun{wine, windowsProgram(program)};
    linuxRun.insert(linuxRun.end(), arguments.begin(), arguments.end());
    windowsRun.insert(windowsRun.end(), arguments.begin(), arguments.end());
    const RunResult onLinux = run(linuxRun, answers, onLinuxOutput);
    const RunResult onWindows = run(windowsRun, answers, onWindowsOutput);
    const std::string what = program + " answering " + answers;
    EXPECT_EQ(onWindows.out, onLinux.out) << what;
    EXPECT_EQ(onWindows.status, onLinux.status) << what;
    EXPECT_EQ(onWindows.file, onLinux.file) << what;
}

// One run of each edition, its answers piped in: each a test of its own, so
// that the runs under wine go side by side.
struct PipedRun {
    const char* name;
    const char* program;
    const char* answers;
    const char* argument = nullptr;  // one command-line argument, if any
};

constexpr PipedRun pipedRuns[] = {
    {"Screen1234Count5", "flightplan-screen", "1234\n5\n"},
    {"ScreenLowestCode", "flightplan-screen", "-32768\n68\n"},
    {"ScreenOutOfRangeAskedAgain", "flightplan-screen", "40000\n-1\n3\n"},
    {"ScreenCrLfLinesAndLetters", "flightplan-screen", "12abc, 9\r\n2.5e0\r\n"},
    {"ScreenNoInputEveryAnswerEnter", "flightplan-screen", ""},
    {"FilePlanTxt", "flightplan-file", "plan.txt\n1234\n12\n"},
    {"FileQuotedName", "flightplan-file", "\"plan.txt\"\n7\n0\n"},
    {"FileConsole", "flightplan-file", "CONS:\n99\n4\n"},
    {"FileMissingFolder76", "flightplan-file", "nodir/plan.txt\n"},
    {"FileAFolder75", "flightplan-file", ".\n"},
    {"FileEmptyName", "flightplan-file", "\n"},
    {"FileVersion", "flightplan-file", "", "--version"},
    {"FileBadOption", "flightplan-file", "", "--bad"},
};

// Its name, which ctest's test name shows in place of the case's number.
void PrintTo(const PipedRun& piped, std::ostream* out) { *out << piped.name; }

class ThroughPipesAsOnLinux : public ::testing::TestWithParam<PipedRun> {};

TEST_P(ThroughPipesAsOnLinux, Runs) {
    REQUIRE_WINDOWS_EDITION();
    const PipedRun& piped = GetParam();
    std::vector<std::string> arguments;
    if (piped.argument != nullptr) arguments.emplace_back(piped.argument);
    expectSameRuns(piped.program, piped.answers, {}, {}, arguments);
}

INSTANTIATE_TEST_SUITE_P(WindowsEdition, ThroughPipesAsOnLinux, ::testing::ValuesIn(pipedRuns));

// Printers and serial ports bound to files and commands: what wine can show
// of them.
TEST(WindowsEdition, DevicesAsOnLinux) {
    REQUIRE_WINDOWS_EDITION();
    const std::string answers = "1234\n9\n";
    const Output printerFile{"printed.txt", false, {{"FLIGHTPLAN_LPT2", "printed.txt"}}};
    expectSameRuns("flightplan-file", "LPT2:\n" + answers, printerFile, printerFile);
    // The command's own output is discarded: it writes the file itself.
    expectSameRuns("flightplan-file", "LPT1:\n" + answers,
                   {"printed.txt", false, {{"FLIGHTPLAN_LPT1", "|cat > printed.txt"}}},
                   {"printed.txt", false, {{"FLIGHTPLAN_LPT1", "|more > printed.txt"}}});
    // A command that ends without reading the plan did not print it: 57 every time.
    for (int run = 1; run <= 3; ++run) {
        expectSameRuns("flightplan-file", "LPT1:\n1\n40\n", {"printed.txt", false, {{"FLIGHTPLAN_LPT1", "|true"}}},
                       {"printed.txt", false, {{"FLIGHTPLAN_LPT1", "|exit 0"}}});
    }
    const Output serialFile{"sent.txt", true, {{"FLIGHTPLAN_COM2", "sent.txt"}}};
    expectSameRuns("flightplan-file", "\"COM2:9600,N,8,1\"\n" + answers, serialFile, serialFile);
    const Output missingPort{"sent.txt", false, {{"FLIGHTPLAN_COM2", "sent.txt"}}};
    expectSameRuns("flightplan-file", "COM2:\n" + answers, missingPort, missingPort);
}

// Answers on the command line and in the environment in Unicode, in a
// UTF-8 locale (wine hands a program its arguments in the locale's charset):
// each character as it is, none turned into a look-alike (Ω into O, a
// fullwidth digit into its digit, a fullwidth quote into one that splits the
// argument), as on Linux.
TEST(WindowsEdition, UnicodeAnswersAsOnLinux) {
    REQUIRE_WINDOWS_EDITION();
    const support::Environment utf8{{"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}};
    const struct {
        const char* program;
        std::vector<std::string> arguments;
        const char* file;  // the file the run writes
        support::Environment environment;
    } cases[] = {
        {"flightplan-file", {"-f", "Ωπ.txt", "-c", "1", "-n", "2"}, "Ωπ.txt", {}},
        {"flightplan-screen", {"-c", "１２３４", "-n", "2"}, "plan.txt", {}},
        {"flightplan-file", {"-f", "a＂ b.txt", "-c", "1", "-n", "2"}, "a＂ b.txt", {}},
        {"flightplan-file", {"--file=LPT1:", "-c", "1", "-n", "2"}, "plän.txt", {{"FLIGHTPLAN_LPT1", "plän.txt"}}},
    };
    for (const auto& c : cases) {
        Output output{c.file, false, utf8};
        output.environment.insert(output.environment.end(), c.environment.begin(), c.environment.end());
        std::vector<std::string> linuxRun{support::builtProgram(c.program)};
        std::vector<std::string> windowsRun{wine, windowsProgram(c.program)};
        linuxRun.insert(linuxRun.end(), c.arguments.begin(), c.arguments.end());
        windowsRun.insert(windowsRun.end(), c.arguments.begin(), c.arguments.end());
        const RunResult onLinux = run(linuxRun, "", output);
        const RunResult onWindows = run(windowsRun, "", output);
        std::string what = c.program;
        for (const std::string& argument : c.arguments) what += " " + argument;
        EXPECT_EQ(onWindows.out, onLinux.out) << what;
        EXPECT_EQ(onWindows.status, onLinux.status) << what;
        EXPECT_EQ(onWindows.file, onLinux.file) << what;
    }
}

// A run whose standard input the shell sets up (`redirection`), in a folder
// of its own holding a folder `d`: what it wrote, its status and plan.txt.
struct RedirectedRun {
    std::string out;
    std::string err;
    int status = -1;
    std::string file;
};

RedirectedRun runRedirected(const std::vector<std::string>& command, const std::string& redirection) {
    support::TempFolder folder;
    std::filesystem::create_directory(folder.file("d"));
    support::Invocation invocation;
    invocation.argv = {"/bin/sh", "-c", "exec \"$@\" " + redirection, "sh"};
    invocation.argv.insert(invocation.argv.end(), command.begin(), command.end());
    invocation.workingDirectory = folder.path().string();
    const support::Outcome outcome = support::runProgram(invocation);
    RedirectedRun result{outcome.out, outcome.err, outcome.status, ""};
    if (std::filesystem::exists(folder.file("plan.txt"))) result.file = support::contentsOf(folder.file("plan.txt"));
    return result;
}

// Keys that cannot be read (standard input open for writing only, closed, a
// folder) are no end of input, which would answer every question: the
// device error and its report, as on Linux.
TEST(WindowsEdition, UnreadableKeysAreADeviceError) {
    REQUIRE_WINDOWS_EDITION();
    const struct {
        const char* program;
        std::vector<std::string> arguments;
    } programs[] = {{"flightplan-screen", {}}, {"flightplan-file", {"-f", "plan.txt"}}};
    for (const auto& program : programs) {
        std::vector<std::string> linuxRun{support::builtProgram(program.program)};
        std::vector<std::string> windowsRun{wine, windowsProgram(program.program)};
        linuxRun.insert(linuxRun.end(), program.arguments.begin(), program.arguments.end());
        windowsRun.insert(windowsRun.end(), program.arguments.begin(), program.arguments.end());
        for (const std::string redirection : {"0>keys.txt", "<&-", "<d"}) {
            const std::string what = std::string(program.program) + " " + redirection;
            const RedirectedRun onLinux = runRedirected(linuxRun, redirection);
            ASSERT_EQ(onLinux.status, 57) << what;
            const RedirectedRun onWindows = runRedirected(windowsRun, redirection);
            EXPECT_EQ(onWindows.status, 57) << what;
            EXPECT_EQ(onWindows.out, onLinux.out) << what;
            EXPECT_EQ(onWindows.err, onLinux.err) << what;
            EXPECT_EQ(onWindows.file, onLinux.file) << what;
        }
    }
}

// Standard output a pipe whose reader has gone: the plan behind CONS: is the
// device error, the final screen a write error in the system's own words
// ("Broken pipe"), as on Linux.
TEST(WindowsEdition, AClosedPipeAsOnLinux) {
    REQUIRE_WINDOWS_EDITION();
    const struct {
        const char* program;
        const char* answers;
    } cases[] = {{"flightplan-file", "CONS:\n7\n200\n"}, {"flightplan-screen", "7\n40\n"}};
    for (const auto& c : cases) {
        support::Outcome outcomes[2];
        const std::vector<std::string> commands[2] = {{support::builtProgram(c.program)},
                                                      {wine, windowsProgram(c.program)}};
        for (int edition = 0; edition < 2; ++edition) {
            support::Invocation invocation;
            invocation.argv = commands[edition];
            invocation.input = c.answers;
            invocation.closedOutput = true;
            outcomes[edition] = support::runProgram(invocation);
        }
        EXPECT_EQ(outcomes[1].status, outcomes[0].status) << c.program;
        EXPECT_EQ(outcomes[1].err, outcomes[0].err) << c.program;
    }
}

// Whether the screen shows the input's question mark for the nth time.
auto asked(int times) {
    return [times](const std::vector<std::string>& rows) {
        return std::count_if(rows.begin(), rows.end(), [](const std::string& row) { return row.rfind("?", 0) == 0; }) >=
               times;
    };
}

// The final screen of an interactive run in an 80 x 25 terminal, and its status.
struct TerminalRun {
    std::vector<std::string> screen;
    std::optional<int> status;
};

TerminalRun typeInTerminal(const std::string& command, int width) {
    TmuxSession session(width, 25, command);
    EXPECT_TRUE(session.waitFor(asked(1), std::chrono::seconds(20))) << session.dump();
    session.type("99");
    EXPECT_TRUE(session.waitForText("? 99")) << session.dump();
    session.press("Escape");  // erases the line
    // Taken as a lone Esc, not Alt with the next key, once the line is shown
    // erased.
    EXPECT_TRUE(session.waitFor([](const std::vector<std::string>& rows) {
        return std::find(rows.begin(), rows.end(), "?") != rows.end() &&
               std::none_of(rows.begin(), rows.end(), [](const std::string& row) { return row.rfind("? 9", 0) == 0; });
    })) << session.dump();
    session.type("12x");
    session.press("Left");  // Left arrow erases like Backspace
    session.type("34");
    session.press("Enter");
    EXPECT_TRUE(session.waitFor(asked(2))) << session.dump();
    session.type("6");
    session.press("BSpace");
    session.type("7");
    session.press("Enter");
    EXPECT_TRUE(session.waitUntilFinished(std::chrono::seconds(20))) << session.dump();
    return {session.screen(), session.exitStatus()};
}

// The Windows edition in a terminal, its console's frames forced one way
// (FLIGHTPLAN_CONSOLE; none: the console's probe decides, and wine's console
// is found not to interpret sequences).
std::string windowsInTerminal(const std::string& console, const std::string& name = "flightplan-screen") {
    const std::string program = support::shellQuote(wine) + " " + support::shellQuote(windowsProgram(name));
    return console.empty() ? program : "FLIGHTPLAN_CONSOLE=" + console + " " + program;
}

// Wine's console hands the sequences it is given on to its terminal (in
// pieces that its buffer does not wrap): so there, as in the cell path, the
// dialogue with its editing keys and the 40-column console give the Linux
// screens.
TEST(WindowsEdition, InATerminalAsOnLinux) {
    REQUIRE_WINDOWS_EDITION();
    for (const int width : {80, 60}) {  // 60: the 40-column console
        const TerminalRun onLinux =
            typeInTerminal(support::shellQuote(support::builtProgram("flightplan-screen")), width);
        EXPECT_EQ(onLinux.status, std::optional<int>(0));
        for (const std::string console : {"", "sequences"}) {
            const TerminalRun onWindows = typeInTerminal(windowsInTerminal(console), width);
            EXPECT_EQ(onWindows.screen, onLinux.screen) << "width " << width << ", console " << console;
            EXPECT_EQ(onWindows.status, std::optional<int>(0)) << console;
        }
    }
}

// The command, then a mark where the shell goes on after it, the command's
// status kept.
std::string thenMark(const std::string& command) { return command + "; status=$?; printf MARK; exit $status"; }

std::string linuxInTerminal() { return support::shellQuote(support::builtProgram("flightplan-screen")); }

// On a terminal too narrow for the console (30 columns, short of the 40 of
// the narrower one), a run whose answers the command line types into its
// questions.
TerminalRun answeredWhileTooNarrow(const std::string& command) {
    TmuxSession session(30, 25, thenMark(command + " -c 4321 -n 5"));
    EXPECT_TRUE(session.waitUntilFinished(std::chrono::seconds(20))) << session.dump();
    return {session.screen(), session.exitStatus()};
}

// There the notice stands in the console's place until the end, and then the
// last screen's rows as plain lines that the terminal wraps, the shell going
// on below them, as on Linux: on both of the console's paths.
// (Only the size at the start: wine's console takes its terminal's size when
// it starts and tells a program no resize after that.)
TEST(WindowsEdition, TooNarrowTheNoticeThenThePlainLinesAsOnLinux) {
    REQUIRE_WINDOWS_EDITION();
    const TerminalRun onLinux = answeredWhileTooNarrow(linuxInTerminal());
    const auto& rows = onLinux.screen;
    ASSERT_NE(std::find(rows.begin(), rows.end(), " 4321"), rows.end()) << "the code, wrapped at 30 columns";
    ASSERT_NE(std::find(rows.begin(), rows.end(), "MARK"), rows.end());
    for (const std::string console : {"sequences", "cells"}) {
        const TerminalRun onWindows = answeredWhileTooNarrow(windowsInTerminal(console));
        EXPECT_EQ(onWindows.screen, onLinux.screen) << console;
        EXPECT_EQ(onWindows.status, std::optional<int>(0)) << console;
    }
}

// On a terminal shorter than the console (12 rows), a 30-waypoint plan: the
// rows around the cursor in view, the plan's end, and the shell going on
// below it, as on Linux, on both paths.
TEST(WindowsEdition, AShortTerminalShowsTheRowsAroundTheCursorAsOnLinux) {
    REQUIRE_WINDOWS_EDITION();
    const auto planOnAShortTerminal = [](const std::string& command) {
        TmuxSession session(80, 12, thenMark(command + " -c 4321 -n 30"));
        EXPECT_TRUE(session.waitUntilFinished(std::chrono::seconds(20))) << session.dump();
        return session.screen();
    };
    const std::vector<std::string> onLinux = planOnAShortTerminal(linuxInTerminal());
    ASSERT_NE(std::find(onLinux.begin(), onLinux.end(), std::string(support::planCodeLabel) + " 4321"), onLinux.end());
    for (const std::string console : {"sequences", "cells"})
        EXPECT_EQ(planOnAShortTerminal(windowsInTerminal(console)), onLinux) << console;
}

// An error report on the console: once, standard error being the console's
// own (it is copied there only where standard error is seen elsewhere).
TEST(WindowsEdition, AnErrorReportShowsOnceAsOnLinux) {
    REQUIRE_WINDOWS_EDITION();
    const auto reportedOnce = [](const std::string& command) {
        TmuxSession session(80, 25, thenMark(command + " -c 1E39"));  // too large for a single: error 6
        EXPECT_TRUE(session.waitUntilFinished(std::chrono::seconds(20))) << session.dump();
        EXPECT_EQ(session.exitStatus(), std::optional<int>(6));
        return session.screen();
    };
    const std::vector<std::string> onLinux = reportedOnce(linuxInTerminal());
    ASSERT_EQ(std::count_if(onLinux.begin(), onLinux.end(),
                            [](const std::string& row) { return row.find("Error 6") != std::string::npos; }),
              1);
    for (const std::string console : {"sequences", "cells"})
        EXPECT_EQ(reportedOnce(windowsInTerminal(console)), onLinux) << console;
}

// The final screen of a run that asks nothing, in an 80 x 25 terminal.
std::vector<std::string> screenOfRun(const std::string& command) {
    TmuxSession session(80, 25, command);
    EXPECT_TRUE(session.waitUntilFinished(std::chrono::seconds(20))) << session.dump();
    EXPECT_EQ(session.exitStatus(), std::optional<int>(0)) << session.dump();
    return session.screen();
}

// A file name that opens the console (CON, CONOUT$, in any case) is the
// screen, as SCRN: is: the plan shown with the console's other text, in
// either console path. NUL, another character device, is no console.
TEST(WindowsEdition, AFileNameThatIsTheConsoleIsTheScreen) {
    REQUIRE_WINDOWS_EDITION();
    const std::string answers = " -c 1234 -n 5";
    const struct {
        const char* name;
        const char* console;
        const char* onLinux;  // the name that does the same there
    } cases[] = {{"CON", "", "SCRN:"}, {"conout$", "", "SCRN:"}, {"CON", "sequences", "SCRN:"}, {"NUL", "", "NULL:"}};
    for (const auto& c : cases) {
        std::vector<std::string> expected =
            screenOfRun(support::shellQuote(support::builtProgram("flightplan-file")) + " -f " + c.onLinux + answers);
        for (std::string& row : expected) {
            if (const auto at = row.find(c.onLinux); at != std::string::npos) row.replace(at, 5, c.name);
        }
        const std::string command = windowsInTerminal(c.console, "flightplan-file") + " -f '" + c.name + "'" + answers;
        EXPECT_EQ(screenOfRun(command), expected) << command;
    }
}

// The path wine's programs know a file of this machine by.
std::string windowsPath(const std::string& path) {
    std::string converted = "Z:" + path;
    std::replace(converted.begin(), converted.end(), '/', '\\');
    return converted;
}

// cmd's echo in a console sends the console's code page (437 under wine),
// not UTF-8: its answers are read in that code page, as typed keys are. A
// name in UTF-8 is read as UTF-8 all the same (a Linux pipe's).
TEST(WindowsEdition, PipedAnswersInTheConsolesCodePage) {
    REQUIRE_WINDOWS_EDITION();
    const std::string answers = " -c 1234 -n 5";
    const RunResult onLinux =
        run({support::builtProgram("flightplan-file"), "-c", "1234", "-n", "5"}, "plän.txt\n", {"plän.txt", false, {}});
    ASSERT_EQ(onLinux.status, 0);
    ASSERT_FALSE(onLinux.file.empty());
    const std::string program = windowsProgram("flightplan-file");
    const std::string commands[] = {
        support::shellQuote(wine) + " cmd /c " +
            support::shellQuote("echo plän.txt| " + windowsPath(program) + answers),
        "printf 'plän.txt\\r\\n' | " + support::shellQuote(wine) + " " + support::shellQuote(program) + answers,
    };
    for (const std::string& command : commands) {
        TmuxSession session(80, 25, command);
        ASSERT_TRUE(session.waitUntilFinished(std::chrono::seconds(20))) << session.dump();
        EXPECT_EQ(session.exitStatus(), std::optional<int>(0)) << command << "\n" << session.dump();
        const std::filesystem::path written = std::filesystem::path(session.folder()) / "plän.txt";
        ASSERT_TRUE(std::filesystem::exists(written)) << command << "\n" << session.dump();
        EXPECT_EQ(support::contentsOf(written), onLinux.file) << command;
    }
}

// A 60-waypoint plan, then a mark where the shell goes on: the screen and the
// terminal's whole history, every plan line in order.
struct PlanInTerminal {
    std::vector<std::string> screen;
    std::vector<std::string> history;
};

PlanInTerminal planInTerminal(const std::string& command) {
    TmuxSession session(80, 25, command + "; printf MARK");
    EXPECT_TRUE(session.waitFor(asked(1), std::chrono::seconds(20))) << session.dump();
    session.type("7");
    session.press("Enter");
    EXPECT_TRUE(session.waitFor(asked(2))) << session.dump();
    session.type("60");
    session.press("Enter");
    EXPECT_TRUE(session.waitUntilFinished(std::chrono::seconds(20))) << session.dump();
    return {session.screen(), session.history()};
}

// The sequence path scrolls the whole terminal as on Linux, so the plan's
// first lines reach the history; the cell path writes into the console's
// window alone, and they are gone.
TEST(WindowsEdition, ALongPlanReachesTheHistoryOnTheSequencePath) {
    REQUIRE_WINDOWS_EDITION();
    const PlanInTerminal onLinux = planInTerminal(support::shellQuote(support::builtProgram("flightplan-screen")));
    const std::string heading(support::planHeading);
    ASSERT_GE(onLinux.history.size(), 25u + 60u - 18u);
    ASSERT_NE(std::find(onLinux.history.begin(), onLinux.history.end(), heading), onLinux.history.end());
    const PlanInTerminal onSequences = planInTerminal(windowsInTerminal("sequences"));
    EXPECT_EQ(onSequences.history, onLinux.history);
    for (const std::string console : {"", "cells"}) {
        const PlanInTerminal onCells = planInTerminal(windowsInTerminal(console));
        EXPECT_EQ(onCells.screen, onLinux.screen) << console;
        EXPECT_EQ(onCells.history, onCells.screen) << console;  // nothing scrolled off
    }
}

// Ctrl+C ends the run its own way: the console handed back, the shell's
// output on the row below the answer being typed, and the status Windows
// gives an interrupted process (0xC000013A, of which a shell sees the low
// byte). The shell around the program goes on after it (its own Ctrl+C
// trapped; the program gets it as ever).
TEST(WindowsEdition, CtrlCEndsTheRun) {
    REQUIRE_WINDOWS_EDITION();
    for (const std::string console : {"sequences", "cells"}) {
        TmuxSession session(80, 25, "trap : INT; " + thenMark(windowsInTerminal(console)));
        ASSERT_TRUE(session.waitFor(asked(1), std::chrono::seconds(20))) << session.dump();
        session.type("12");
        ASSERT_TRUE(session.waitForText("? 12")) << session.dump();
        session.press("C-c");
        ASSERT_TRUE(session.waitUntilFinished(std::chrono::seconds(20))) << session.dump();
        EXPECT_EQ(session.exitStatus(), std::optional<int>(0x3A)) << console;
        std::vector<std::string> expected = support::dialogueRows({"12"});
        expected.push_back("MARK");
        const std::vector<std::string> screen = session.screen();
        EXPECT_EQ(std::vector<std::string>(screen.begin(), screen.begin() + 5), expected) << console << "\n"
                                                                                          << session.dump();
    }
}

}  // namespace
}  // namespace flightplan

namespace flightplan {
namespace {

// The .zip of the README's scripts/package-windows, which the Windows pass
// runs once and names in FLIGHTPLAN_WINDOWS_ZIP, unpacked as a user would.
class WindowsZip : public ::testing::Test {
protected:
    void SetUp() override {
        const char* zip = std::getenv("FLIGHTPLAN_WINDOWS_ZIP");
        if (zip == nullptr || *zip == '\0')
            GTEST_SKIP() << "FLIGHTPLAN_WINDOWS_ZIP not set: scripts/test-windows sets it";
        archive = zip;
        const auto unpacked = support::runCommand({"unzip", "-q", archive, "-d", unpackedInto.path().string()});
        ASSERT_EQ(unpacked.status, 0) << unpacked.err;
        folder = unpackedInto.path() / std::filesystem::path(archive).stem();
    }

    // `command` run by wine's command interpreter in the unpacked folder.
    support::Outcome underCmd(const std::string& command) {
        support::Invocation invocation;
        invocation.argv = {wine, "cmd", "/c", command};
        invocation.workingDirectory = folder.string();
        return support::runProgram(invocation);
    }

    std::string archive;
    support::TempFolder unpackedInto;
    std::filesystem::path folder;
};

// Every line ended by CR LF, none by a lone LF or CR.
bool crlfText(const std::string& text) {
    if (text.empty() || text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0) return false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\n' && (at == 0 || text[at - 1] != '\r')) return false;
        if (text[at] == '\r' && (at + 1 == text.size() || text[at + 1] != '\n')) return false;
    }
    return true;
}

// Plain ASCII, which `type` shows right in any console's code page.
bool asciiText(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= 0x20 && c < 0x7F) || c == '\r' || c == '\n'; });
}

TEST_F(WindowsZip, HoldsTheProgramsAndTheirTexts) {
    const auto listed = support::runCommand({"unzip", "-Z1", archive});
    const std::string name = folder.filename().string();
    std::vector<std::string> entries;
    for (std::size_t at = 0, end; (end = listed.out.find('\n', at)) != std::string::npos; at = end + 1)
        entries.push_back(listed.out.substr(at, end - at));
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{name + "/README.txt", name + "/flightplan-file.exe",
                                                 name + "/flightplan-file.txt", name + "/flightplan-screen.exe",
                                                 name + "/flightplan-screen.txt"}));

    for (const std::string page : {"flightplan-screen", "flightplan-file"}) {
        const std::string text = support::contentsOf(folder / (page + ".txt"));
        EXPECT_TRUE(crlfText(text)) << page;
        EXPECT_TRUE(asciiText(text)) << page;  // no overstrikes, escape sequences or U+2010 hyphens either
        for (const char* heading : {"NAME", "SYNOPSIS", "EXIT STATUS"})
            EXPECT_NE(text.find(std::string("\r\n") + heading + "\r\n"), std::string::npos) << page << ": " << heading;
        EXPECT_TRUE(std::regex_search(text, std::regex("NAME\r\n +" + page + " +- "))) << page;
    }
}

// Every file dated with the build's own date, that of the sources' last
// commit (zip's times are UTC here, their odd seconds rounded up).
TEST_F(WindowsZip, ItsFilesAreDatedWithTheBuild) {
    const auto committed = support::runCommand(
        {"/bin/sh", "-c", "stamp=$(git -C \"$0\" log -1 --format=%ct) && date -u -d @$((stamp + 1)) +%Y%m%d",
         FLIGHTPLAN_SOURCE_DIR});
    if (committed.status != 0) GTEST_SKIP() << "the sources are no git checkout";
    const std::string day = committed.out.substr(0, 8);
    const auto listed = support::runCommand({"zipinfo", "-T", archive});
    int files = 0;
    for (std::size_t at = 0, end; (end = listed.out.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = listed.out.substr(at, end - at);
        if (line.find(folder.filename().string() + "/") == std::string::npos) continue;
        ++files;
        EXPECT_NE(line.find(" " + day + "."), std::string::npos) << line << " is not dated " << day;
    }
    EXPECT_EQ(files, 5) << listed.out;
}

// The Windows user reads Windows' terms: the devices as Windows names them,
// cmd's pipes, the console; nothing of Linux's, in the README, the manual
// texts or either program's --help.
TEST_F(WindowsZip, ItsTextsSpeakOfWindows) {
    const auto help = [&](const std::string& program) {
        return support::runCommand({wine, (folder / (program + ".exe")).string(), "--help"}).out;
    };
    const struct {
        std::string name;
        std::string text;
        std::vector<std::string> windowsWords;
    } texts[] = {
        {"README.txt",
         support::contentsOf(folder / "README.txt"),
         {"(echo 1234& echo 5) | flightplan-screen", "(echo plan.txt& echo 1234& echo 5) | flightplan-file",
          "flightplan-screen.txt", "flightplan-file.txt", "\\\\.\\LPT1", "CONOUT$"}},
        {"flightplan-screen.txt",
         support::contentsOf(folder / "flightplan-screen.txt"),
         {"(echo 1234& echo 5) | flightplan-screen", "FLIGHTPLAN_CONSOLE", "Ctrl+Break", "set 87=N"}},
        {"flightplan-file.txt",
         support::contentsOf(folder / "flightplan-file.txt"),
         {"(echo plan.txt& echo 1234& echo 5) | flightplan-file", "\\\\.\\LPT1", "\\\\.\\COM4", "CONOUT$",
          "FLIGHTPLAN_CONSOLE", "Ctrl+Break"}},
        {"flightplan-screen --help",
         help("flightplan-screen"),
         {"(echo 1234& echo 5) | flightplan-screen", "FLIGHTPLAN_CONSOLE", "Ctrl+Break", "flightplan-screen.txt"}},
        {"flightplan-file --help",
         help("flightplan-file"),
         {"(echo plan.txt& echo 1234& echo 5) | flightplan-file", "\\\\.\\LPT1", "\\\\.\\COM4", "CONOUT$",
          "FLIGHTPLAN_CONSOLE", "Ctrl+Break", "flightplan-file.txt"}},
    };
    const char* const linuxWords[] = {"/dev/", "/bin/sh",  "flock",  "umask", "SIGHUP", "printf",
                                      "ALSA",  "locale",   "env(1)", "lp(1)", "ulimit", "pseudo-terminal",
                                      "apt ",  "scripts/", ".png",   "MinGW"};
    for (const auto& text : texts) {
        EXPECT_TRUE(asciiText(text.text)) << text.name;
        for (const std::string& word : text.windowsWords)
            EXPECT_NE(text.text.find(word), std::string::npos) << text.name << " does not say " << word;
        for (const char* word : linuxWords)
            EXPECT_EQ(text.text.find(word), std::string::npos) << text.name << " says " << word;
    }
}

TEST_F(WindowsZip, ItsProgramsRunThroughAPipe) {
    const auto& plan = support::code1234count5;
    const std::string screen = (folder / "flightplan-screen.exe").string();
    const std::string file = (folder / "flightplan-file.exe").string();
    const RunResult onScreen = run({wine, screen}, support::answers(plan), {});
    EXPECT_EQ(onScreen.status, 0);
    EXPECT_EQ(onScreen.out, support::planScreenText(plan));
    const RunResult toFile = run({wine, file}, "plan.txt\n" + support::answers(plan), {});
    EXPECT_EQ(toFile.status, 0);
    EXPECT_EQ(toFile.file, support::planFileBytes(plan));
}

// The README's examples, `(echo ...& echo ...) | program`. Wine's command
// interpreter does not redirect a bracketed group's output (wine 8), so each
// echo of the group appends to a file and the pipe is fed by `type`: the
// same echo lines and the same pipe of cmd, without the grouping.
std::string withoutTheGroup(const std::string& command) {
    const auto close = command.find(") | ");
    if (command.rfind("(", 0) != 0 || close == std::string::npos) return "";
    std::string answers = command.substr(1, close - 1);
    std::string rewritten;
    for (std::size_t at = 0;;) {
        const auto end = answers.find("& ", at);
        rewritten += ">>answers.txt " + answers.substr(at, end - at) + "& ";
        if (end == std::string::npos) break;
        at = end + 2;
    }
    return rewritten + "type answers.txt | " + command.substr(close + 4);
}

TEST_F(WindowsZip, ReadmeExamplesUnderCmd) {
    const auto& plan = support::code1234count5;
    const std::filesystem::path readme = FLIGHTPLAN_SOURCE_DIR "/README.md";
    const struct {
        std::string command;
        std::string answers;  // what the group's echo lines give
    } examples[] = {
        {"(echo 1234& echo 5) | flightplan-screen", "1234\r\n5\r\n"},
        {"(echo plan.txt& echo 1234& echo 5) | flightplan-file", "plan.txt\r\n1234\r\n5\r\n"},
    };
    for (const auto& example : examples) {
        ASSERT_EQ(support::readmeCommand(readme, example.command).command, example.command)
            << "the README no longer shows it";
        std::filesystem::remove(folder / "answers.txt");
        std::filesystem::remove(folder / "plan.txt");
        const auto onWindows = underCmd(withoutTheGroup(example.command));
        EXPECT_EQ(support::contentsOf(folder / "answers.txt"), example.answers);
        const std::string program = example.command.substr(example.command.rfind(' ') + 1);
        const RunResult onLinux = run({support::builtProgram(program)}, example.answers, {});
        EXPECT_EQ(onWindows.out, onLinux.out) << example.command;
        EXPECT_EQ(onWindows.status, 0) << example.command;
    }
    EXPECT_EQ(support::contentsOf(folder / "plan.txt"), support::planFileBytes(plan));
}

}  // namespace
}  // namespace flightplan
