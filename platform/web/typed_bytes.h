#pragma once
// What the page's terminal widget sends, for the terminal device's wait.
#include <array>
#include <chrono>
#include <optional>

#include "platform/terminal_device.h"

namespace flightplan::platform {

class TypedBytes {
public:
    // As TerminalDevice::waitForBytes promises; Ctrl+C wakes it with no bytes.
    BytesRead wait(std::optional<std::chrono::milliseconds> limit);

private:
    std::array<char, 256> bytes_{};
};

}  // namespace flightplan::platform
