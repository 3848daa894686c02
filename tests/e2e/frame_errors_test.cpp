#include <filesystem>
#include <regex>

#include <gtest/gtest.h>

#include "e2e/frame_run.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

namespace flightplan {
namespace {

using namespace support;

const std::regex reportWithLocator{"Error (\\d+) at pgm-ctr: (\\d+)"};

// The report sits right below the row of the input that raised it, after the
// empty row that its line end leaves; the terminal is as before the run, its
// cursor at the start of the row below the report, and the program's status
// is the error's code. Standard error is that terminal: nothing more is shown.
void expectReportBelow(FrameRun& run, const std::string& inputRow, int code) {
    const auto end = run.waitForEnd();
    ASSERT_TRUE(end.ended) << run.session.dump();
    const auto& screen = end.screen;
    const int input = rowWith(screen, inputRow);
    ASSERT_GE(input, 0) << run.session.dump();
    EXPECT_EQ(screen[static_cast<std::size_t>(input) + 1], "") << run.session.dump();
    std::smatch match;
    const std::string& report = screen[static_cast<std::size_t>(input) + 2];
    ASSERT_TRUE(std::regex_match(report, match, reportWithLocator)) << run.session.dump();
    EXPECT_EQ(match[1], std::to_string(code));
    EXPECT_GT(std::stoul(match[2]), 0u);
    EXPECT_EQ(end.status, code);
    EXPECT_EQ(run.file("modes.after"), run.file("modes.before"));
    EXPECT_TRUE(end.cursor.visible);
    EXPECT_EQ(end.cursor.row, input + 4);
    EXPECT_EQ(end.cursor.column, 1);
    EXPECT_EQ(screen[static_cast<std::size_t>(input) + 3], "") << run.session.dump();
}

TEST(FrameErrors, ANumberTooLargeForASingleEndsTheScreenProgramWithError6) {
    FrameRun run("flightplan-screen");
    ASSERT_TRUE(run.waitForPrompt("32767)")) << run.session.dump();
    run.answer("1E39");
    expectReportBelow(run, "? 1E39", 6);
}

TEST(FrameErrors, AFileThatCannotBeOpenedEndsTheFileProgramBeforeTheCode) {
    FrameRun run("flightplan-file");
    ASSERT_TRUE(run.waitForPrompt("Enter Filename: ")) << run.session.dump();
    run.answer("missing/plan.txt");
    expectReportBelow(run, "? missing/plan.txt", 76);
    EXPECT_EQ(rowWith(run.session.screen(), "Generation Code"), -1);
}

// The console does not end the report's line, but the terminal gets a line
// end at the hand-back: what the shell writes next starts on a row of its own.
TEST(FrameErrors, TheShellGoesOnOnTheRowBelowTheReport) {
    TmuxSession session(80, 25,
                        "FLIGHTPLAN_TONE=off " + shellQuote(builtProgram("flightplan-screen")) +
                            "; echo \"[status $?]\"");
    ASSERT_TRUE(session.waitForText("32767)")) << session.dump();
    session.type("1E39");
    session.press("Enter");
    ASSERT_TRUE(session.waitForText("[status 6]")) << session.dump();
    const auto screen = session.screen();
    const int row = rowWith(screen, "[status 6]");
    ASSERT_GT(row, 0) << session.dump();
    EXPECT_EQ(screen[static_cast<std::size_t>(row)], "[status 6]") << session.dump();
    EXPECT_TRUE(std::regex_match(screen[static_cast<std::size_t>(row) - 1], reportWithLocator)) << session.dump();
}

// A log or a pipe on standard error gets the report too, named and ended.
TEST(FrameErrors, StandardErrorElsewhereGetsTheReportLine) {
    FrameRun run("flightplan-file", "FLIGHTPLAN_TONE=off sh -c 'exec \"$0\" 2> errors.log'");
    ASSERT_TRUE(run.waitForPrompt("Enter Filename: ")) << run.session.dump();
    run.answer("missing/plan.txt");
    expectReportBelow(run, "? missing/plan.txt", 76);
    const auto screen = run.session.screen();
    const std::string& report = screen[static_cast<std::size_t>(rowWith(screen, "? missing/plan.txt")) + 2];
    EXPECT_EQ(run.file("errors.log"), "flightplan-file: " + report + "\n");
}

// Without a terminal the report is part of the final screen on standard output,
// and the line on standard error.
TEST(FrameErrors, ThroughAPipeTheReportEndsTheFinalScreen) {
    const auto outcome = runBuilt("flightplan-screen", "1E39\n");
    EXPECT_EQ(outcome.status, 6);
    std::smatch report;
    ASSERT_TRUE(std::regex_search(outcome.out, report, std::regex{"\\? 1E39\n\n(Error 6 at pgm-ctr: \\d+)\n$"}))
        << outcome.out;
    EXPECT_EQ(outcome.err, "flightplan-screen: " + report[1].str() + "\n");
}

// Neither signal kills the run: the failing write is reported with its code,
// which is the exit status.
TEST(FrameErrors, AClosedPipeAndTheFileSizeLimitAreReportedNotFatal) {
    struct Case {
        const char* script;  // runs in a fresh folder; prints the program's status
        const char* status;
    };
    const Case cases[] = {
        {"ulimit -f 1; printf 'plan.txt\\n7\\n2000\\n' | \"$0\" > screen.txt; echo $?", "61\n"},
        {"{ printf 'CONS:\\n7\\n200000\\n' | \"$0\"; echo $? > status; } | head -c 1 > /dev/null; cat status", "57\n"},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        Invocation invocation;
        invocation.argv = {"/bin/sh", "-c", c.script, builtProgram("flightplan-file")};
        invocation.workingDirectory = folder.path().string();
        EXPECT_EQ(runProgram(invocation).out, c.status) << c.script;
    }
}

// Honest ends: keys that cannot be read are no end of input (no plan for
// code 0), the file size limit is named as what it is, and "CONS:" into a
// file meets it with the disk-full code a named file gets. Each script runs
// in a fresh folder with $0 the file program and $1 the screen program.
TEST(FrameErrors, UnreadableKeysAndTheFileSizeLimitAreNamed) {
    struct Case {
        const char* script;
        const char* out;
    };
    const Case cases[] = {
        // Standard input a directory: the read error's code, its report, no plan.
        {"mkdir d; \"$1\" < d > out 2> err; echo $? $(grep -c 'Error 57 at pgm-ctr: [0-9]' err) $(grep -c SELECTED "
         "out)",
         "57 1 0\n"},
        {"mkdir d; \"$0\" < d > out 2> err; echo $? $(grep -c 'Error 57 at pgm-ctr: [0-9]' err); ls",
         "57 1\nd\nerr\nout\n"},
        // Past the file size limit: "File too large", not a full disk.
        {"ulimit -f 1; printf '7\\n40\\n' | \"$1\" 2>&1 > screen.txt | cat",
         "flightplan-screen: write error: File too large\n"},
        // "CONS:" into a file: 61, as a named file gets.
        {"ulimit -f 1; printf 'CONS:\\n7\\n2000\\n' | \"$0\" > plan.txt 2> err; echo $?", "61\n"},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        Invocation invocation;
        invocation.argv = {"/bin/sh", "-c", c.script, builtProgram("flightplan-file"),
                           builtProgram("flightplan-screen")};
        invocation.workingDirectory = folder.path().string();
        const auto outcome = runProgram(invocation);
        EXPECT_FALSE(outcome.timedOut) << c.script;
        EXPECT_EQ(outcome.out, c.out) << c.script << "\n" << outcome.err;
    }
}

// Standard error that takes nothing, full or closed, changes no exit status:
// still the report's code, or 1 for a final screen that was lost. $0 is the
// file program, $1 the screen program.
TEST(FrameErrors, AStandardErrorThatTakesNothingKeepsTheStatus) {
    const char* const scripts[][2] = {
        {"printf '1E39\\n' | \"$1\" > /dev/null 2> /dev/full; echo $?", "6\n"},
        {"printf '1E39\\n' | \"$1\" > /dev/null 2>&-; echo $?", "6\n"},
        {"printf 'missing/plan.txt\\n' | \"$0\" > /dev/null 2> /dev/full; echo $?", "76\n"},
        {"printf '7\\n40\\n' | \"$1\" > /dev/full 2> /dev/full; echo $?", "1\n"},
    };
    TempFolder folder;
    for (const auto& [script, status] : scripts) {
        Invocation invocation;
        invocation.argv = {"/bin/sh", "-c", script, builtProgram("flightplan-file"), builtProgram("flightplan-screen")};
        invocation.workingDirectory = folder.path().string();
        const auto outcome = runProgram(invocation);
        EXPECT_FALSE(outcome.timedOut) << script;
        EXPECT_EQ(outcome.out, status) << script << "\n" << outcome.err;
    }
}

TEST(FrameErrors, ACompleteRunEndsWithStatus0) {
    FrameRun run("flightplan-screen");
    ASSERT_TRUE(run.waitForPrompt("32767)")) << run.session.dump();
    run.answer("5");
    ASSERT_TRUE(run.waitForPrompt("Waypoints")) << run.session.dump();
    run.answer("0");
    const auto end = run.waitForEnd();
    ASSERT_TRUE(end.ended) << run.session.dump();
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(run.file("modes.after"), run.file("modes.before"));
    EXPECT_TRUE(end.cursor.visible);
}

}  // namespace
}  // namespace flightplan
