/*
 * Plays the beep through the ALSA output and measures the WAV file that the capture's
 * configuration puts in the place of a sound card. The fixture sets up that configuration before
 * each test body. The tests that measure the file call play, then finish, and read it only after
 * that.
 */
#include "platform/linux/alsa_tone.h"

#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include "support/wav_capture.h"
#include "textio/frame/tone_service.h"

namespace flightplan::platform {
namespace {

class AlsaToWav : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the first ALSA call, since the library looks in this variable for its
        // configuration.
        setenv("ALSA_CONFIG_PATH", capture_.configPath().c_str(), 1);
        if (!alsaAvailable()) GTEST_SKIP() << "libasound.so.2 is not installed: the sound card output cannot be tested";
    }

    support::WavCapture capture_;
};

TEST_F(AlsaToWav, BeepIsA800HzSquareWaveOf247Milliseconds) {
    auto output = makeAlsaTone();
    ASSERT_NE(output, nullptr);
    ASSERT_TRUE(output->play(beepTone));
    output->finish();
    const support::Wav wav = capture_.read();
    ASSERT_EQ(wav.channels, 1u);
    ASSERT_EQ(wav.bits, 16u);
    const support::ToneMeasure tone = support::measureTone(wav);
    EXPECT_NEAR(tone.seconds, 0.2472, 0.002);
    EXPECT_NEAR(tone.hz, 799.7, 1.0);
    EXPECT_TRUE(tone.square);
}

TEST_F(AlsaToWav, AMissingDeviceIsARefusalNotAnError) {
    auto output = makeAlsaTone("no_such_device");
    ASSERT_NE(output, nullptr);
    // An unknown device still gives an output object; the refusal shows only in play's result, and
    // finish is called after it all the same.
    EXPECT_FALSE(output->play(beepTone));
    output->finish();
}

// Automatic choice without a terminal: no speaker, no bell, the sound card.
TEST_F(AlsaToWav, AutomaticChoiceWithoutATerminalPlaysOnTheSoundCard) {
    auto output = makeToneOutput(ToneChoice::automatic, Handle::none);
    ASSERT_TRUE(output->play(beepTone));
    output->finish();
    EXPECT_NEAR(support::measureTone(capture_.read()).seconds, 0.2472, 0.002);
}

}  // namespace
}  // namespace flightplan::platform
