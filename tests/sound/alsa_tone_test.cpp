#include "platform/alsa_tone.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "textio/tone_service.h"

namespace flightplan::platform {
namespace {

// ALSA with a configuration of its own whose default device is the file
// plugin: what the library would send to a sound card lands in a WAV file.
class AlsaToWav : public ::testing::Test {
protected:
    void SetUp() override {
        char dirTemplate[] = "/tmp/flightplan-sound-XXXXXX";
        ASSERT_NE(mkdtemp(dirTemplate), nullptr);
        dir_ = dirTemplate;
        wav_ = dir_ + "/tone.wav";
        const std::string config = dir_ + "/asound.conf";
        std::ofstream(config) << "pcm.quiet { type null }\n"
                                 "pcm.!default { type file slave.pcm \"quiet\" format \"wav\" file \""
                              << wav_ << "\" }\n";
        setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
        if (!alsaAvailable()) GTEST_SKIP() << "libasound.so.2 is not installed: the sound card output cannot be tested";
    }

    void TearDown() override {
        std::remove(wav_.c_str());
        std::remove((dir_ + "/asound.conf").c_str());
        rmdir(dir_.c_str());
    }

    struct Wav {
        unsigned rate = 0;
        unsigned channels = 0;
        unsigned bits = 0;
        std::vector<std::int16_t> samples;
    };

    // The chunks of a RIFF file; the data chunk is read to the end of the
    // file, whatever length its header claims.
    Wav readWav() const {
        std::ifstream in(wav_, std::ios::binary);
        const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
        Wav wav;
        auto word = [&](std::size_t at, int size) {
            unsigned value = 0;
            for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
            return value;
        };
        if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0) return wav;
        for (std::size_t at = 12; at + 8 <= bytes.size();) {
            const unsigned size = word(at + 4, 4);
            if (std::memcmp(&bytes[at], "fmt ", 4) == 0) {
                wav.channels = word(at + 10, 2);
                wav.rate = word(at + 12, 4);
                wav.bits = word(at + 22, 2);
            } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
                for (std::size_t i = at + 8; i + 1 < bytes.size(); i += 2) {
                    wav.samples.push_back(static_cast<std::int16_t>(word(i, 2)));
                }
                break;
            }
            at += 8 + size;
        }
        return wav;
    }

    std::string dir_;
    std::string wav_;
};

TEST_F(AlsaToWav, BeepIsA800HzSquareWaveOf247Milliseconds) {
    auto output = makeAlsaTone();
    ASSERT_NE(output, nullptr);
    ASSERT_TRUE(output->play(beepTone));
    output->finish();
    const Wav wav = readWav();
    ASSERT_EQ(wav.channels, 1u);
    ASSERT_EQ(wav.bits, 16u);
    ASSERT_GT(wav.rate, 0u);

    // Sounding samples: from the first to the last that is not silent.
    std::size_t first = 0;
    while (first < wav.samples.size() && wav.samples[first] == 0) ++first;
    std::size_t last = wav.samples.size();
    while (last > first && wav.samples[last - 1] == 0) --last;
    ASSERT_GT(last, first) << "the file holds no sound";
    const double seconds = static_cast<double>(last - first) / wav.rate;
    EXPECT_NEAR(seconds, 0.2472, 0.002);

    // Rising edges over the sounding part give the pitch.
    int rising = 0;
    std::size_t firstRise = 0, lastRise = 0;
    for (std::size_t i = first + 1; i < last; ++i) {
        if (wav.samples[i - 1] < 0 && wav.samples[i] >= 0) {
            if (rising++ == 0) firstRise = i;
            lastRise = i;
        }
    }
    ASSERT_GT(rising, 100);
    const double hz = (rising - 1) * static_cast<double>(wav.rate) / static_cast<double>(lastRise - firstRise);
    EXPECT_NEAR(hz, 799.7, 1.0);

    // A square wave: every sample at one of two levels of opposite sign.
    for (std::size_t i = first; i < last; ++i) {
        ASSERT_EQ(std::abs(wav.samples[i]), std::abs(wav.samples[first])) << "sample " << i;
    }
}

TEST_F(AlsaToWav, AMissingDeviceIsARefusalNotAnError) {
    auto output = makeAlsaTone("no_such_device");
    ASSERT_NE(output, nullptr);
    EXPECT_FALSE(output->play(beepTone));
    output->finish();
}

}  // namespace
}  // namespace flightplan::platform
