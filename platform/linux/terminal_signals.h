#pragma once
// The signals a terminal program answers itself, for as long as it holds the
// terminal: a stop (SIGTSTP) hands the terminal back (stop_bytes.h, the
// modes found) before the process stops; the continue (SIGCONT) takes it
// again and asks for a repaint; a resize (SIGWINCH) asks for one too. The
// handlers found are put back at the end. A waiting read wakes up for each.
#include <csignal>
#include <vector>

#include "platform/terminal_device.h"

namespace flightplan::platform {

class TerminalSignals {
public:
    // `stopDisplayFd`: where a stop sends its hand-back, or -1 for nowhere.
    explicit TerminalSignals(int stopDisplayFd);
    ~TerminalSignals();
    TerminalSignals(const TerminalSignals&) = delete;
    TerminalSignals& operator=(const TerminalSignals&) = delete;

    // What happened to the terminal since the last call.
    static TerminalChange takeChange() noexcept;
    // The handlers found, back in place (at most once); a stop from now on
    // sends nothing.
    void restore() noexcept;

private:
    struct Found {
        int signal;
        struct sigaction action;
    };
    std::vector<Found> found_;
};

// Holds resizes back while it lives: one from the end of the run on is the
// shell's, let through once the handlers found are in place again.
class ResizesHeld {
public:
    ResizesHeld() noexcept;
    ~ResizesHeld();
    ResizesHeld(const ResizesHeld&) = delete;
    ResizesHeld& operator=(const ResizesHeld&) = delete;

private:
    sigset_t mask_;
};

}  // namespace flightplan::platform
