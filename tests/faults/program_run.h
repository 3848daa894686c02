#pragma once
// Runs a built program as a user would, with extra environment variables:
// through pipes (no terminal at all: the child starts its own session), or on
// a pseudo terminal of its own that it takes as its controlling terminal, so
// that the terminal's settings can be compared before and after the run.
#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <termios.h>

namespace flightplan::testing {

using Environment = std::vector<std::pair<std::string, std::string>>;

struct RunResult {
    std::string output;  // standard output (through pipes), or all the terminal got
    std::string errors;  // standard error (through pipes only)
    std::optional<int> exitStatus;
    std::optional<int> signal;
    bool timedOut = false;
};

// Standard input is `input`, then its end.
RunResult runThroughPipes(const std::string& program, const std::string& input, const Environment& environment,
                          const std::string& folder, std::chrono::seconds limit = std::chrono::seconds(30));

struct TerminalRun {
    RunResult result;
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

}  // namespace flightplan::testing
