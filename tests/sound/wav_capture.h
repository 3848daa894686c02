#pragma once
// ALSA with a configuration of its own whose default device is the file
// plugin: what the library would send to a sound card lands in a WAV file in
// a fresh temporary folder. Also measures the tone found in such a file.
#include <cstdint>
#include <string>
#include <vector>

namespace flightplan::testing {

struct Wav {
    unsigned rate = 0;
    unsigned channels = 0;
    unsigned bits = 0;
    std::vector<std::int16_t> samples;
};

struct ToneMeasure {
    double seconds = 0;  // from the first to the last sample that is not silent
    double hz = 0;       // from the rising edges
    bool square = false; // every sounding sample at one of two opposite levels
};

class WavCapture {
public:
    WavCapture();
    ~WavCapture();
    WavCapture(const WavCapture&) = delete;
    WavCapture& operator=(const WavCapture&) = delete;

    const std::string& configPath() const noexcept { return config_; }
    const std::string& wavPath() const noexcept { return wav_; }
    bool wavExists() const;
    // The chunks of the RIFF file; the data chunk is read to the end of the
    // file, whatever length its header claims.
    Wav read() const;

private:
    std::string dir_;
    std::string config_;
    std::string wav_;
};

ToneMeasure measureTone(const Wav& wav);

}  // namespace flightplan::testing
