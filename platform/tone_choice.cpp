/*
 * Looks a tone setting up in a fixed table of names; automatic is the fallback handed to the
 * lookup, so a bad setting does not stop a run.
 */
#include "platform/tone_output.h"

#include "platform/environment.h"

namespace flightplan::platform {

namespace {

constexpr ChoiceName<ToneChoice> choiceNames[] = {
    {"auto", ToneChoice::automatic}, {"speaker", ToneChoice::speaker}, {"audio", ToneChoice::audio},
    {"bell", ToneChoice::bell},      {"off", ToneChoice::off},
};

}  // namespace

ToneChoice toneChoiceFromValue(const char* value) noexcept {
    return choiceFromValue(choiceNames, value, ToneChoice::automatic);
}

}  // namespace flightplan::platform
