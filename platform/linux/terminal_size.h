#pragma once
// The size a terminal tells, in columns and rows.
#include <optional>

namespace flightplan::platform {

struct TerminalSize {
    int columns = 80;
    int rows = 25;
};

// None when the terminal tells none (or a size of nothing).
std::optional<TerminalSize> terminalSize(int fd) noexcept;

}  // namespace flightplan::platform
