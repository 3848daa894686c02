#pragma once
// Terminals that show cursor addressing as garbage: Emacs shell buffers and
// some IDE consoles (TERM dumb or emacs), and a TERM that names no terminal.
#include <string_view>

namespace flightplan::platform {

inline constexpr std::string_view termsWithoutCursorControl[] = {"", "dumb", "emacs"};

inline bool lacksCursorControl(const char* term) noexcept {
    const std::string_view name = term ? term : "";
    for (const auto without : termsWithoutCursorControl)
        if (name == without) return true;
    return false;
}

}  // namespace flightplan::platform
