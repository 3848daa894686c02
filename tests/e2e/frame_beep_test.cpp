#include <cstdlib>

#include <gtest/gtest.h>

#include "e2e/frame_run.h"
#include "platform/linux/alsa_tone.h"
#include "support/wav_capture.h"

namespace flightplan {
namespace {

using namespace support;

using namespace std::chrono_literals;

// The beep comes before the saved line, which shows only after its wait: the
// plan of no waypoints takes no time of its own. The bell waits as every
// output that sounds does; only the beep switched off does not.
TEST(FrameBeep, TheSavedLineAppearsOnlyAfterTheBeepsWait) {
    FrameRun run("flightplan-file", "FLIGHTPLAN_TONE=bell");
    ASSERT_TRUE(run.waitForPrompt("Enter Filename: ")) << run.session.dump();
    run.answer("plan.txt");
    ASSERT_TRUE(run.waitForPrompt("32767)")) << run.session.dump();
    run.answer("5");
    ASSERT_TRUE(run.waitForPrompt("Waypoints")) << run.session.dump();
    run.session.type("0");
    const auto enter = std::chrono::steady_clock::now();
    run.session.press("Enter");
    ASSERT_TRUE(run.session.waitForText("Saved under: plan.txt")) << run.session.dump();
    EXPECT_GE(std::chrono::steady_clock::now() - enter, 440ms);
    EXPECT_EQ(run.waitForEnd().status, 0);
}

// The programs' beep on the sound card, caught by ALSA's file plugin.
class ProgramBeep : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("ALSA_CONFIG_PATH", capture.configPath().c_str(), 1);
        if (!platform::alsaAvailable()) GTEST_SKIP() << "libasound.so.2 is not installed: no sound card output to test";
    }
    void runScreen(const char* tone) {
        const auto outcome = runBuilt("flightplan-screen", "5\n0\n", {{"FLIGHTPLAN_TONE", tone}});
        ASSERT_EQ(outcome.status, 0) << outcome.err;
    }
    WavCapture capture;
};

TEST_F(ProgramBeep, SoundsOnceAt800HzFor247Milliseconds) {
    for (const char* tone : {"audio", "auto"}) {
        runScreen(tone);
        const ToneMeasure measure = measureTone(capture.read());
        EXPECT_NEAR(measure.seconds, 0.2472, 0.002) << tone;
        EXPECT_NEAR(measure.hz, 799.7, 1.0) << tone;
    }
}

TEST_F(ProgramBeep, OffAndBellLeaveTheSoundCardAlone) {
    for (const char* tone : {"off", "bell"}) {
        runScreen(tone);
        EXPECT_FALSE(capture.wavExists()) << tone;
    }
}

}  // namespace
}  // namespace flightplan
