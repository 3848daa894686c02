/*
 * Checks the beep's timing with a fake clock and a logging output, then the choice of output and
 * the real bell on a pseudo terminal. A beep starts the tone at time 0, waits a fixed span, and
 * then raises a pending error or gives way to a signal; stopTone afterwards lets the output finish
 * or silences it. The pending error and the termination request outlive a single service, so tests
 * that use them reset or clear them. Times in the output's log are microseconds on the fake clock.
 */
#include "textio/frame/tone_service.h"

#include <csignal>

#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/signals.h"
#include "platform/linux/descriptor.h"
#include "platform/linux/speaker_tone.h"
#include "support/fake_tone.h"

namespace flightplan {
namespace {

using namespace std::chrono_literals;
using support::fakeClockCalls;
using support::FakeOutput;
using support::fakeTime;
using Log = std::vector<std::string>;

// The last check keeps the wait longer than the tone, so a tone that was started has run out by
// the time the beep returns.
TEST(BeepTone, PitchLengthAndWaitAreThePcTimerFigures) {
    EXPECT_EQ(platform::systemTick, 54'925'401ns);  // 65536 / 1,193,182 Hz
    EXPECT_EQ(beepTone.length, 247'164us);          // 144 * 2048 / 1,193,182 Hz
    EXPECT_NEAR(beepTone.frequencyHz(), 799.7, 0.05);
    EXPECT_NEAR(std::chrono::duration<double>(beepTone.length).count(), 0.24717, 0.00001);
    EXPECT_GE(beepDuration, 440ms);
    EXPECT_LE(beepDuration, 500ms);
    EXPECT_GT(beepDuration, beepTone.length);
}

// The program goes on after the same wait whether the tone sounds or not.
TEST(Beep, StartsTheToneAtOnceAndReturnsAfterTheFixedWait) {
    for (const bool sounds : {true, false}) {
        FakeOutput output(sounds);
        ToneService tone(fakeClockCalls(), output);
        tone.resetTone();
        tone.beep();
        EXPECT_EQ(fakeTime.sinceStart(), beepDuration) << "sounds " << sounds;
        // The attempt is logged in both rounds: a refused tone changes neither the log nor the
        // wait.
        EXPECT_EQ(output.log, Log{"play 1492 at 0"});
        EXPECT_FALSE(tone.playing());
    }
}

TEST(Beep, EndWaitsForATonePlayingAndLetsTheOutputFinish) {
    FakeOutput output;
    ToneService tone(fakeClockCalls(), output);
    tone.beep();
    tone.stopTone();
    // 466865 is the end of the wait in microseconds, so stopTone asks the output to finish without
    // adding a delay of its own.
    EXPECT_EQ(output.log, (Log{"play 1492 at 0", "finish at 466865"}));
    tone.stopTone();  // nothing left to wait for
    EXPECT_EQ(output.log.size(), 2u);
}

TEST(Beep, RaisesAPendingErrorAfterTheWaitAtTheCallersSite) {
    FakeOutput output;
    ToneService tone(fakeClockCalls(), output);
    resetErrorState();
    notePendingError(ErrorCode::overflow);
    const Site here;
    try {
        tone.beep(here);
        // Without this a beep that returned normally would skip the handler and its checks of code
        // and place.
        FAIL() << "no error raised";
    } catch (const RunTimeError& error) {
        EXPECT_EQ(error.code, 6);
        EXPECT_EQ(error.locator, here.locator());
    }
    EXPECT_EQ(fakeTime.sinceStart(), beepDuration);
    EXPECT_EQ(output.log, Log{"play 1492 at 0"});
    // Raising the error also takes it out of the pending state, so it is not raised a second time.
    EXPECT_EQ(pendingError(), ErrorCode::none);
}

// Switched off, the beep neither sounds nor waits, but still raises a
// pending error and gives way to a signal.
TEST(Beep, OffReturnsAtOnce) {
    FakeOutput output;
    ToneService tone(fakeClockCalls(), output, BeepChoice::off);
    tone.beep();
    tone.stopTone();
    EXPECT_EQ(fakeTime.sinceStart(), platform::Duration{});
    EXPECT_TRUE(output.log.empty());

    resetErrorState();
    notePendingError(ErrorCode::overflow);
    EXPECT_THROW(tone.beep(), RunTimeError);
    // The handlers must be in place before the raise, because SIGTERM's default action would end
    // the test process.
    platform::installSignalHandlers();
    std::raise(SIGTERM);
    EXPECT_THROW(tone.beep(), platform::Interrupted);
    platform::clearTermination();
    EXPECT_EQ(fakeTime.sinceStart(), platform::Duration{});
}

TEST(Beep, ASignalDuringTheWaitEndsItAndTheEndCutsTheToneOff) {
    platform::installSignalHandlers();
    FakeOutput output;
    ToneService tone(fakeClockCalls(), output);
    // The first sleep advances only 10 ms and then the signal arrives, hence "silence at 10000" in
    // the log, and silence instead of finish.
    fakeTime.onSleep = [] {
        fakeTime.time += 10ms;
        std::raise(SIGTERM);
    };
    EXPECT_THROW(tone.beep(), platform::Interrupted);
    tone.stopTone();
    EXPECT_EQ(output.log, (Log{"play 1492 at 0", "silence at 10000"}));
    platform::clearTermination();
}

}  // namespace
}  // namespace flightplan

namespace flightplan::platform {
namespace {

// Only the exact lower-case words count; unset, empty, differently cased or longer values fall
// back to automatic.
TEST(ToneChoice, ReadFromTheVariable) {
    struct Case {
        const char* value;
        ToneChoice choice;
    };
    const Case cases[] = {
        {nullptr, ToneChoice::automatic}, {"auto", ToneChoice::automatic}, {"speaker", ToneChoice::speaker},
        {"audio", ToneChoice::audio},     {"bell", ToneChoice::bell},      {"off", ToneChoice::off},
        {"", ToneChoice::automatic},      {"Off", ToneChoice::automatic},  {"offx", ToneChoice::automatic},
    };
    for (const auto& c : cases) EXPECT_EQ(toneChoiceFromValue(c.value), c.choice) << (c.value ? c.value : "unset");
}

// Without a terminal there is no speaker and no bell: those choices, and off,
// play nothing.
TEST(ToneChoice, OutputsThatCannotPlayRefuse) {
    for (const ToneChoice choice : {ToneChoice::off, ToneChoice::speaker, ToneChoice::bell}) {
        // A choice that cannot play still yields an object, and its finish can be called after the
        // refusal.
        const auto output = makeToneOutput(choice, platform::Handle::none);
        EXPECT_FALSE(output->play(Tone{1492, std::chrono::milliseconds{247}}));
        output->finish();
    }
}

// The length, 247,164 us, is cut to 247 whole milliseconds and put above bit 16: 247 * 65536 +
// 1492 = 16,188,884.
TEST(SpeakerTone, TheIoctlTakesMillisecondsAboveTheDivisor) {
    EXPECT_EQ(speakerToneArgument(beepTone), (247ul << 16) | 1492);
}

// On a pseudo terminal (not a virtual console) the speaker is missing and the
// bell rings on the terminal itself.
TEST(ToneChoice, OnAPseudoTerminalTheBellRings) {
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    EXPECT_FALSE(makeToneOutput(ToneChoice::speaker, platform::handleOf(slave))
                     ->play(Tone{1492, std::chrono::milliseconds{247}}));
    EXPECT_TRUE(
        makeToneOutput(ToneChoice::bell, platform::handleOf(slave))->play(Tone{1492, std::chrono::milliseconds{247}}));
    char byte = 0;
    // What is written to the slave side comes out at the master; with nothing written this read
    // would block.
    ASSERT_EQ(read(master, &byte, 1), 1);
    EXPECT_EQ(byte, '\a');
    close(slave);
    close(master);
}

}  // namespace
}  // namespace flightplan::platform
