#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "core/plan_generator.h"
#include "e2e/frame_run.h"

namespace flightplan::testing {
namespace {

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
    for (const int signal : {SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGPOLL,
                             SIGXCPU, SIGPWR, SIGRTMIN + 1, SIGRTMAX}) {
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

// Collects the plan's bytes as the file channel writes them, up to a limit.
struct PlanBytes final : OutputTarget {
    std::string bytes;
    std::size_t limit;
    struct Full {};

    explicit PlanBytes(std::size_t limit) : limit(limit) {}
    void writeText(std::string_view text, Site) override { add(text); }
    void writeNumber(float, Site) override { add("#"); }
    void endLine(Site) override { add("\r\n"); }
    void add(std::string_view text) {
        bytes += text;
        if (bytes.size() >= limit) throw Full{};
    }
};

std::string planStart(float code, std::size_t length) {
    PlanBytes target(length);
    PlanGenerator plan;
    plan.seedWithCode(code);
    try {
        plan.writePlan(target, code, 1e8f);
    } catch (const PlanBytes::Full&) {
    }
    return target.bytes.substr(0, length);
}

TEST(FrameSignals, CtrlCDuringALongPlanKeepsTheFileWrittenSoFar) {
    FrameRun run("flightplan-file");
    ASSERT_TRUE(run.waitForPrompt("Enter Filename: ")) << run.session.dump();
    run.answer("plan.txt");
    ASSERT_TRUE(run.waitForPrompt("32767)")) << run.session.dump();
    run.answer("7");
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
    EXPECT_EQ(written, planStart(7, written.size())) << "the file is not the start of the plan";
    EXPECT_EQ(rowWith(run.session.screen(), "Saved under"), -1) << run.session.dump();
}

}  // namespace
}  // namespace flightplan::testing
