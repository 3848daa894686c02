#pragma once
// The beep's samples for a sound device: a square wave at the tone's exact
// frequency, 16-bit signed mono.
#include <cstdint>
#include <vector>

#include "platform/tone_output.h"

namespace flightplan::platform {

inline constexpr unsigned squareWaveRate = 48000;  // samples a second

std::vector<std::int16_t> squareWave(const Tone& tone);

}  // namespace flightplan::platform
