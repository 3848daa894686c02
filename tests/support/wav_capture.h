#pragma once
// ALSA with a configuration of its own whose default device is the file
// plugin: what the library would send to a sound card lands in a WAV file in
// a fresh temporary folder. Also measures the tone found in such a file.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "support/temp_folder.h"

namespace flightplan::support {

struct Wav {
    unsigned rate = 0;
    unsigned channels = 0;
    unsigned bits = 0;
    std::vector<std::int16_t> samples;
};

struct ToneMeasure {
    double seconds = 0;   // from the first to the last sample that is not silent
    double hz = 0;        // from the rising edges
    bool square = false;  // every sounding sample at one of two opposite levels
};

class WavCapture {
public:
    WavCapture();
    WavCapture(const WavCapture&) = delete;
    WavCapture& operator=(const WavCapture&) = delete;

    const std::string& configPath() const noexcept { return config_; }
    const std::string& wavPath() const noexcept { return wav_; }
    bool wavExists() const;
    // The chunks of the RIFF file; the data chunk is read to the end of the
    // file, whatever length its header claims.
    Wav read() const;

private:
    TempFolder folder_;
    std::string config_;
    std::string wav_;
};

ToneMeasure measureTone(const Wav& wav);


inline WavCapture::WavCapture() {
    config_ = folder_.file("asound.conf");
    wav_ = folder_.file("tone.wav");
    std::ofstream(config_) << "pcm.quiet { type null }\n"
                              "pcm.!default { type file slave.pcm \"quiet\" format \"wav\" file \""
                           << wav_ << "\" }\n";
}

inline bool WavCapture::wavExists() const { return access(wav_.c_str(), F_OK) == 0; }

inline Wav WavCapture::read() const {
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

inline ToneMeasure measureTone(const Wav& wav) {
    ToneMeasure measure;
    const auto& s = wav.samples;
    std::size_t first = 0;
    while (first < s.size() && s[first] == 0) ++first;
    std::size_t last = s.size();
    while (last > first && s[last - 1] == 0) --last;
    if (last == first || wav.rate == 0) return measure;
    measure.seconds = static_cast<double>(last - first) / wav.rate;

    int rising = 0;
    std::size_t firstRise = 0, lastRise = 0;
    for (std::size_t i = first + 1; i < last; ++i) {
        if (s[i - 1] < 0 && s[i] >= 0) {
            if (rising++ == 0) firstRise = i;
            lastRise = i;
        }
    }
    if (rising > 1) {
        measure.hz = (rising - 1) * static_cast<double>(wav.rate) / static_cast<double>(lastRise - firstRise);
    }
    measure.square = true;
    for (std::size_t i = first; i < last; ++i) {
        if (std::abs(s[i]) != std::abs(s[first])) measure.square = false;
    }
    return measure;
}


}  // namespace flightplan::support
