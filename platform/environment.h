#pragma once
// Yes/no switches read from the environment at start-up: the first letter of
// the value decides (T or Y yes, F or N no, either case); anything else, an
// empty value or no variable leaves the choice to detection.
namespace flightplan::platform {

enum class Switch { detect, yes, no };

Switch environmentSwitch(const char* name) noexcept;

// The rule itself, for a value already in hand (null: no variable).
Switch switchFromValue(const char* value) noexcept;

}  // namespace flightplan::platform
