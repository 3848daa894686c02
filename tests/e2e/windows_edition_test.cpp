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
    {"FileHelp", "flightplan-file", "", "--help"},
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
    const Output serialFile{"sent.txt", true, {{"FLIGHTPLAN_COM2", "sent.txt"}}};
    expectSameRuns("flightplan-file", "\"COM2:9600,N,8,1\"\n" + answers, serialFile, serialFile);
    const Output missingPort{"sent.txt", false, {{"FLIGHTPLAN_COM2", "sent.txt"}}};
    expectSameRuns("flightplan-file", "COM2:\n" + answers, missingPort, missingPort);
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
    session.press("Escape");                               // erases the line
    std::this_thread::sleep_for(std::chrono::seconds(1));  // a lone Esc, not Alt with the next key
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
std::string windowsInTerminal(const std::string& console) {
    const std::string program =
        support::shellQuote(wine) + " " + support::shellQuote(windowsProgram("flightplan-screen"));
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
// the narrower one), the dialogue answered while the notice is up.
TerminalRun answeredWhileTooNarrow(const std::string& command) {
    TmuxSession session(30, 25, thenMark(command));
    EXPECT_TRUE(session.waitForText("at least 40", std::chrono::seconds(20))) << session.dump();
    session.type("4321");
    session.press("Enter");
    session.type("5");
    session.press("Enter");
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
        TmuxSession session(80, 12, thenMark(command));
        EXPECT_TRUE(session.waitFor(asked(1), std::chrono::seconds(20))) << session.dump();
        session.type("4321");
        session.press("Enter");
        EXPECT_TRUE(session.waitFor(asked(2))) << session.dump();
        session.type("30");
        session.press("Enter");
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
        TmuxSession session(80, 25, thenMark(command));
        EXPECT_TRUE(session.waitFor(asked(1), std::chrono::seconds(20))) << session.dump();
        session.type("1E39");  // too large for a single: error 6
        session.press("Enter");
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

std::string withCrlf(const std::string& text) {
    std::string converted;
    for (const char c : text) converted += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return converted;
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

    EXPECT_EQ(support::contentsOf(folder / "README.txt"),
              withCrlf(support::contentsOf(FLIGHTPLAN_SOURCE_DIR "/README.md")));
    for (const std::string page : {"flightplan-screen", "flightplan-file"}) {
        const std::string text = support::contentsOf(folder / (page + ".txt"));
        EXPECT_TRUE(crlfText(text)) << page;
        // Plain text: no overstrikes or escape sequences, the page's own words.
        EXPECT_EQ(text.find_first_of("\b\x1b"), std::string::npos) << page;
        for (const char* heading : {"NAME", "SYNOPSIS", "EXIT STATUS"})
            EXPECT_NE(text.find(std::string("\r\n") + heading + "\r\n"), std::string::npos) << page << ": " << heading;
        EXPECT_TRUE(std::regex_search(text, std::regex("NAME\r\n +" + page + " +- "))) << page;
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
