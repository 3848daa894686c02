#pragma once
// The PC speaker through a Linux virtual console's tone ioctl, which takes
// the timer divisor and the length itself.
#include <memory>

#include "platform/tone_output.h"

namespace flightplan::platform {

// The tone ioctl's argument: the length in milliseconds above the divisor.
unsigned long speakerToneArgument(const Tone& tone) noexcept;

// Null unless `terminalFd` is a Linux virtual console.
std::unique_ptr<ToneOutput> makeSpeakerTone(int terminalFd);

}  // namespace flightplan::platform
