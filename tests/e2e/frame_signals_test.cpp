#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "e2e/frame_run.h"
#include "support/worked_plans.h"

namespace flightplan {
namespace {

using namespace support;

using namespace std::chrono_literals;

constexpr int interruptedStatus = 128 + SIGINT;

void expectEndedBy(FrameRun& run, int status) {
    const auto end = run.waitForEnd();
    ASSERT_TRUE(end.ended) << run.session.dump();
    EXPECT_EQ(end.status, status);
    EXPECT_EQ(run.file("modes.after"), run.file("modes.before"));
    EXPECT_TRUE(end.cursor.visible);
}

TEST(FrameSignals, CtrlCDuringTheDialogueEndsTheRunWithTheTerminalRestored) {
    FrameRun run("flightplan-screen");
    ASSERT_TRUE(run.waitForPrompt("32767)")) << run.session.dump();
    run.session.type("12");
    run.session.press("C-c");
    expectEndedBy(run, interruptedStatus);
}

// Sent to the program alone: its pid is written before it starts. Every
// signal whose default ends the process, the core-dumping SIGQUIT included
// (no core file is written: the limit is 0), ends the run the same way.
TEST(FrameSignals, EveryEndingSignalRestoresTheTerminalFirst) {
    for (const int signal : {SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGPOLL, SIGXCPU,
                             SIGPWR, SIGRTMIN + 1, SIGRTMAX}) {
        FrameRun run("flightplan-screen", "sh -c 'ulimit -c 0; echo $$ > program.pid; exec \"$0\"'");
        ASSERT_TRUE(run.waitForPrompt("32767)")) << run.session.dump();
        ASSERT_EQ(::kill(std::stoi(run.file("program.pid")), signal), 0);
        SCOPED_TRACE("signal " + std::to_string(signal));
        expectEndedBy(run, 128 + signal);
    }
}

// A line that never ends, from a pipe or a file: the keys past the 255 the
// line keeps are read and dropped, memory stays flat, and a signal ends the
// run as at any other moment. The script prints the resident sizes in KiB
// once the program has read 1 MB and again after 20 MB more (the bytes it
// read, from /proc), then the status.
TEST(FrameSignals, ALineThatNeverEndsStillEndsAtASignal) {
    struct Case {
        const char* run;
        int signal;
    };
    const Case cases[] = {
        {"\"$0\" < /dev/zero", SIGTERM},
        {"\"$1\" < /dev/zero", SIGHUP},
        {"yes x | tr -d '\\n' | \"$1\"", SIGTERM},
    };
    for (const auto& c : cases) {
        const std::string script = "exec > report; " + std::string(c.run) +
                                   " > out 2>&1 & pid=$!; "
                                   "taken() { awk '/^rchar/ { print $2 }' /proc/$pid/io 2>/dev/null || echo 0; }; "
                                   "until_taken() { while [ \"$(taken)\" -lt $1 ]; do kill -0 $pid 2>/dev/null || "
                                   "return; sleep 0.01; done; }; "
                                   "size() { awk '/VmRSS/ { print $2 }' /proc/$pid/status; }; "
                                   "until_taken 1000000; size; until_taken 21000000; size; kill -" +
                                   std::to_string(c.signal) + " $pid; wait $pid 2>/dev/null; echo $?";
        TempFolder folder;
        Invocation invocation;
        invocation.argv = {"/bin/bash", "-c", script, builtProgram("flightplan-file"),
                           builtProgram("flightplan-screen")};
        invocation.workingDirectory = folder.path().string();
        runProgram(invocation);
        std::istringstream report(contentsOf(folder.path() / "report"));
        long first = 0, second = 0;
        int status = 0;
        report >> first >> second >> status;
        SCOPED_TRACE(c.run);
        EXPECT_EQ(status, 128 + c.signal) << contentsOf(folder.path() / "out");
        EXPECT_GT(first, 0);
        if (!support::programsSanitized()) {  // the sanitizer holds freed memory back for a while
            EXPECT_LT(second - first, 1024) << "KiB grown while reading 20 MB";
        }
    }
}

TEST(FrameSignals, ALineThatNeverEndsOnTheTerminalStillEndsAtCtrlC) {
    // The screen on the terminal, the endless line from standard input: Ctrl+C
    // reaches the program alone, and nothing else ends its input.
    FrameRun run("flightplan-screen", "FLIGHTPLAN_TONE=off < /dev/zero");
    ASSERT_TRUE(run.waitForPrompt("32767)")) << run.session.dump();
    std::this_thread::sleep_for(1s);
    run.session.press("C-c");
    expectEndedBy(run, interruptedStatus);
}

TEST(FrameSignals, CtrlCDuringALongPlanOnTheScreen) {
    FrameRun run("flightplan-screen");
    ASSERT_TRUE(run.waitForPrompt("32767)")) << run.session.dump();
    run.answer("7");
    ASSERT_TRUE(run.waitForPrompt("Waypoints")) << run.session.dump();
    run.answer("16000000");
    // The second clear: the plan is being written.
    ASSERT_TRUE(run.session.waitFor([](const std::vector<std::string>& screen) {
        return rowWith(screen, "Waypoints") == -1;
    })) << run.session.dump();
    run.session.press("C-c");
    expectEndedBy(run, interruptedStatus);
}

TEST(FrameSignals, CtrlCDuringALongPlanKeepsTheFileWrittenSoFar) {
    FrameRun run("flightplan-file");
    ASSERT_TRUE(run.waitForPrompt("Enter Filename: ")) << run.session.dump();
    run.answer("plan.txt");
    ASSERT_TRUE(run.waitForPrompt("32767)")) << run.session.dump();
    run.answer(std::string(code1234count5.code));
    ASSERT_TRUE(run.waitForPrompt("Waypoints")) << run.session.dump();
    run.answer("16000000");
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    std::error_code noFileYet;
    while (std::filesystem::file_size(run.session.folder() + "/plan.txt", noFileYet) < 100000 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    run.session.press("C-c");
    expectEndedBy(run, interruptedStatus);
    const std::string written = run.file("plan.txt");
    ASSERT_GE(written.size(), 100000u);
    EXPECT_EQ(notAPlanStart(written, code1234count5), "");
    EXPECT_EQ(rowWith(run.session.screen(), "Saved under"), -1) << run.session.dump();
}

}  // namespace
}  // namespace flightplan
