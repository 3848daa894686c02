/*
 * Settles what a run leaves at its end, from a process-wide flag and the last frame.
 */
#include "terminal/terminal_rules.h"

namespace flightplan::terminal {

namespace {

// Nothing sets it back to false.
bool standardOutputReserved = false;

}  // namespace

void reserveStandardOutput() noexcept { standardOutputReserved = true; }

bool finalScreenDue(bool standardOutputIsDisplay) noexcept {
    return !standardOutputIsDisplay && !standardOutputReserved;
}

std::optional<ScreenFrame> frameLeftWhenUnwinding(const ScreenFrame* last) noexcept {
    if (last == nullptr) return std::nullopt;
    ScreenFrame frame = *last;
    frame.cursorVisible = true;
    // The last frame's clear and scrolls were already shown; left set, drawing the copy would
    // apply them again.
    frame.cleared = false;
    frame.scrolls = 0;
    frame.scrolledOff = {};
    return frame;
}

}  // namespace flightplan::terminal
