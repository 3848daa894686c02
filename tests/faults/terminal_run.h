#pragma once
// Runs a built program on a pseudo terminal of its own that it takes as its
// controlling terminal, so that the terminal's settings can be compared
// before and after the run.
#include <chrono>
#include <string>

#include <termios.h>

#include "support/program_run.h"

namespace flightplan::support {

struct TerminalRun {
    Outcome result;                     // `out` is all the terminal got
    std::size_t shownBeforeTyping = 0;  // bytes of output the terminal had got when the keys were typed
    termios before{};
    termios after{};
};

// Waits for `prompt` among the terminal's output (an empty one: half a
// second), then types `keys`.
TerminalRun runOnTerminal(const std::string& program, const std::string& prompt, const std::string& keys,
                          const Environment& environment, const std::string& folder,
                          std::chrono::seconds limit = std::chrono::seconds(30));

bool sameSettings(const termios& a, const termios& b);

}  // namespace flightplan::support
