#pragma once
// The rules of a run's terminal that hold whatever shows the console.
#include <optional>

#include "terminal/display.h"

namespace flightplan::terminal {

// The console's width on a terminal `terminalColumns` wide: 80 where 80
// columns fit, else 40 (a terminal narrower still shows the presenter's
// notice until it is wide enough). Without a terminal the device tells 80.
constexpr int consoleColumnsFor(int terminalColumns) noexcept { return terminalColumns >= 80 ? 80 : 40; }

// Standard output carries the program's own data (the plan through "CONS:"):
// the final screen is not written to it.
void reserveStandardOutput() noexcept;

// Whether the run's last frame goes to standard output as text when the run
// ends: not when standard output is the terminal that showed it, nor when it
// carries the program's own data.
bool finalScreenDue(bool standardOutputIsDisplay) noexcept;

// The frame left when the run unwinds without finishing the display (an
// error, Interrupted, any exception): the last frame shown, its cursor
// shown. None when nothing was ever shown: then only the modes go back.
std::optional<ScreenFrame> frameLeftWhenUnwinding(const ScreenFrame* last) noexcept;

}  // namespace flightplan::terminal
