#pragma once
// What every port's makeToneOutput builds from its outputs: each tone on the
// first output that takes it (automatic: the speaker, then the sound card,
// then the bell), and silence where there is none.
#include <memory>

#include "platform/tone_output.h"

namespace flightplan::platform {

// The port's output for one choice other than automatic; null where it has none.
using ToneMaker = std::unique_ptr<ToneOutput> (*)(ToneChoice choice, Handle terminal);

std::unique_ptr<ToneOutput> chosenToneOutput(ToneChoice choice, Handle terminal, ToneMaker makeOne);

}  // namespace flightplan::platform
