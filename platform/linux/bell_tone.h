#pragma once
// The terminal bell: the last resort when neither speaker nor sound card plays.
#include <memory>

#include "platform/tone_output.h"

namespace flightplan::platform {

// Null when there is no terminal (-1).
std::unique_ptr<ToneOutput> makeBellTone(int terminalFd);

}  // namespace flightplan::platform
