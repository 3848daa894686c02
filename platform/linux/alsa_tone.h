#pragma once
// A square wave on the sound card, through the ALSA library loaded at run
// time, so that the programs build and run where it is missing.
#include <memory>

#include "platform/tone_output.h"

namespace flightplan::platform {

// Null when libasound.so.2 cannot be loaded. The device is opened at each tone.
std::unique_ptr<ToneOutput> makeAlsaTone(const char* device = "default");

// Whether libasound.so.2 can be loaded here.
bool alsaAvailable() noexcept;

}  // namespace flightplan::platform
