#pragma once
// The PC speaker through a Linux virtual console's tone ioctl, which takes
// the timer divisor and the length itself.
#include <memory>

#include "platform/tone_output.h"

namespace flightplan::platform {

// Null unless `terminalFd` is a Linux virtual console.
std::unique_ptr<ToneOutput> makeSpeakerTone(int terminalFd);

}  // namespace flightplan::platform
