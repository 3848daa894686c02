#include "platform/tone_output.h"

#include <string_view>

namespace flightplan::platform {

namespace {

struct ChoiceName {
    std::string_view name;
    ToneChoice choice;
};

constexpr ChoiceName choiceNames[] = {
    {"auto", ToneChoice::automatic}, {"speaker", ToneChoice::speaker}, {"audio", ToneChoice::audio},
    {"bell", ToneChoice::bell},      {"off", ToneChoice::off},
};

}  // namespace

ToneChoice toneChoiceFromValue(const char* value) noexcept {
    if (value == nullptr) return ToneChoice::automatic;
    for (const auto& entry : choiceNames) {
        if (entry.name == value) return entry.choice;
    }
    return ToneChoice::automatic;
}

}  // namespace flightplan::platform
