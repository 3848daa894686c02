/*
 * Turns a tone's length into a count of frames and its frequency into a position within the cycle
 * for each frame, high in the first half and low in the second.
 */
#include "platform/square_wave.h"

#include <cmath>

namespace flightplan::platform {

namespace {

constexpr double amplitude = 0.3 * 32767;

}  // namespace

std::vector<std::int16_t> squareWave(const Tone& tone) {
    // Multiplied in 64 bits before dividing, the rest dropped: 54,925 microseconds give 2636
    // frames.
    const auto frames =
        static_cast<std::size_t>(static_cast<std::uint64_t>(tone.length.count()) * squareWaveRate / 1'000'000);
    const double cyclesPerFrame = tone.frequencyHz() / squareWaveRate;
    std::vector<std::int16_t> samples(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        // Taken from the index, not summed frame by frame, so rounding errors do not pile up over
        // a long tone.
        const double phase = std::fmod(static_cast<double>(i) * cyclesPerFrame, 1.0);
        samples[i] = static_cast<std::int16_t>(phase < 0.5 ? amplitude : -amplitude);
    }
    return samples;
}

}  // namespace flightplan::platform
