#pragma once
// Yes/no switches read from the environment at start-up: the first letter of
// the value decides (T or Y yes, F or N no, either case); anything else, an
// empty value or no variable leaves the choice to detection.
//
// Choices named in the environment (FLIGHTPLAN_TONE, FLIGHTPLAN_CONSOLE):
// the value is one of the names exactly; anything else, an empty value or no
// variable is the default.
#include <cstddef>
#include <string_view>

namespace flightplan::platform {

enum class Switch { detect, yes, no };

Switch environmentSwitch(const char* name) noexcept;

// The rule itself, for a value already in hand (null: no variable).
Switch switchFromValue(const char* value) noexcept;

template <typename Choice>
struct ChoiceName {
    std::string_view name;
    Choice choice;
};

// The choice `value` names in `names` (null: no variable), else `otherwise`.
template <typename Choice, std::size_t count>
Choice choiceFromValue(const ChoiceName<Choice> (&names)[count], const char* value, Choice otherwise) noexcept {
    if (value == nullptr) return otherwise;
    for (const auto& entry : names)
        if (entry.name == value) return entry.choice;
    return otherwise;
}

}  // namespace flightplan::platform
