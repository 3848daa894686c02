// The beep on the sound device, against a stand-in for waveOut: what wine
// has no device for.
#include "platform/windows/wave_tone.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace flightplan::platform {
namespace {

struct FakeDevice {
    MMRESULT openResult = MMSYSERR_NOERROR;
    // When false, the device accepts the buffer but never marks it done or signals the event.
    bool reportsDone = true;
    WAVEFORMATEX format{};
    std::vector<std::int16_t> samples;
    int opens = 0, writes = 0, resets = 0, closes = 0, unprepares = 0;
};
FakeDevice fake;
// Remembered at open so that fakeWrite can signal the end of the buffer.
HANDLE doneEvent = nullptr;
const auto device = reinterpret_cast<HWAVEOUT>(0x1234);

MMRESULT WINAPI fakeOpen(HWAVEOUT* out, UINT, const WAVEFORMATEX* format, DWORD_PTR event, DWORD_PTR, DWORD flags) {
    ++fake.opens;
    // A refused open is counted but hands out no device and records no format.
    if (fake.openResult != MMSYSERR_NOERROR) return fake.openResult;
    // With this flag the fourth argument is an event handle, which is what the cast below relies
    // on.
    EXPECT_EQ(flags, static_cast<DWORD>(CALLBACK_EVENT));
    fake.format = *format;
    doneEvent = reinterpret_cast<HANDLE>(event);
    *out = device;
    return MMSYSERR_NOERROR;
}
MMRESULT WINAPI fakePrepare(HWAVEOUT, WAVEHDR* header, UINT) {
    header->dwFlags |= WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}
MMRESULT WINAPI fakeWrite(HWAVEOUT, WAVEHDR* header, UINT) {
    ++fake.writes;
    const auto* data = reinterpret_cast<const std::int16_t*>(header->lpData);
    // The length is in bytes and a sample takes two. The samples are copied because the buffer
    // belongs to the caller.
    fake.samples.assign(data, data + header->dwBufferLength / 2);
    if (fake.reportsDone) {
        // The flag is set before the event, so that a waiter woken by the event finds the buffer
        // done.
        header->dwFlags |= WHDR_DONE;
        SetEvent(doneEvent);
    }
    return MMSYSERR_NOERROR;
}
MMRESULT WINAPI fakeUnprepare(HWAVEOUT, WAVEHDR*, UINT) {
    ++fake.unprepares;
    return MMSYSERR_NOERROR;
}
// Only counts: unlike the real reset it does not mark the buffer done, so the caller must not
// depend on that mark afterwards.
MMRESULT WINAPI fakeReset(HWAVEOUT) {
    ++fake.resets;
    return MMSYSERR_NOERROR;
}
MMRESULT WINAPI fakeClose(HWAVEOUT) {
    ++fake.closes;
    return MMSYSERR_NOERROR;
}

constexpr WaveCalls fakeCalls{fakeOpen, fakePrepare, fakeWrite, fakeUnprepare, fakeReset, fakeClose};
constexpr Tone beepTone{1492, std::chrono::microseconds(247'000)};  // 799.7 Hz

class WaveToneTest : public testing::Test {
protected:
    // The counters and settings are shared, so each test starts them anew.
    void SetUp() override { fake = FakeDevice{}; }
};

TEST_F(WaveToneTest, PlaysTheBeepAtItsPitchAndLength) {
    auto tone = makeWaveTone(&fakeCalls);
    ASSERT_TRUE(tone->play(beepTone));
    tone->finish();
    EXPECT_EQ(fake.format.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(fake.format.nChannels, 1);
    EXPECT_EQ(fake.format.wBitsPerSample, 16);
    const double rate = fake.format.nSamplesPerSec;
    // With one channel, samples divided by the rate gives the seconds.
    const double seconds = static_cast<double>(fake.samples.size()) / rate;
    EXPECT_NEAR(seconds, 0.247, 0.0005);
    int changes = 0;
    // A wave changes sign twice per cycle: about 395 changes in 0.247 s give 395 / 2 / 0.247 =
    // 799.6 Hz. One change more or less shifts that by about 2 Hz, within the tolerance of 3.
    for (std::size_t i = 1; i < fake.samples.size(); ++i) changes += (fake.samples[i] > 0) != (fake.samples[i - 1] > 0);
    EXPECT_NEAR(changes / 2.0 / seconds, 799.7, 3.0);
    EXPECT_EQ(fake.unprepares, 1);
    EXPECT_EQ(fake.closes, 1);
}

TEST_F(WaveToneTest, ADeviceThatCannotOpenRefusesTheTone) {
    fake.openResult = MMSYSERR_NODRIVER;
    auto tone = makeWaveTone(&fakeCalls);
    EXPECT_FALSE(tone->play(beepTone));
    // After a refusal, finish must neither write nor close, as no device was opened.
    tone->finish();
    EXPECT_EQ(fake.writes, 0);
    EXPECT_EQ(fake.closes, 0);
    // Without the calls there is no tone object at all, so a caller has to test the pointer before
    // playing.
    EXPECT_EQ(makeWaveTone(nullptr), nullptr);  // no winmm.dll
}

TEST_F(WaveToneTest, SilenceCutsTheToneOff) {
    fake.reportsDone = false;
    auto tone = makeWaveTone(&fakeCalls);
    ASSERT_TRUE(tone->play(beepTone));
    // The buffer is still pending here, so it takes a reset to stop it before the device is
    // closed.
    tone->silence();
    EXPECT_EQ(fake.resets, 1);
    EXPECT_EQ(fake.closes, 1);
    tone->silence();  // nothing left to cut
    EXPECT_EQ(fake.closes, 1);
}

// The wait for the event must have a limit. When it runs out, the tone is cut off by a reset and
// the device closed, just as silence does.
TEST_F(WaveToneTest, ADeviceThatNeverReportsDoneDoesNotHoldTheRun) {
    fake.reportsDone = false;
    auto tone = makeWaveTone(&fakeCalls);
    ASSERT_TRUE(tone->play(beepTone));
    tone->finish();  // gives up a while after the tone's length
    EXPECT_EQ(fake.resets, 1);
    EXPECT_EQ(fake.closes, 1);
}

}  // namespace
}  // namespace flightplan::platform
