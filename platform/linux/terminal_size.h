#pragma once
// The size a terminal tells, in columns and rows.
#include <optional>

#include "platform/terminal_device.h"

namespace flightplan::platform {

// None when the terminal tells none (or a size of nothing).
std::optional<TerminalSize> terminalSize(int fd) noexcept;

}  // namespace flightplan::platform
