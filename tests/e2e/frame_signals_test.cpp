#include <csignal>
#include <filesystem>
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
