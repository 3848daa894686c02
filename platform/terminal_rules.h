#pragma once
// What every port's Terminal (terminal.h) does the same way, whatever shows
// the console: the port gives only what its system does differently (how
// wide its terminal is, what standard output is, how bytes reach it).
#include <optional>
#include <string>
#include <string_view>

#include "platform/display.h"
#include "platform/file_errors.h"
#include "platform/handle.h"

namespace flightplan::platform {

// The console's width on a terminal `terminalColumns` wide: 80 where 80
// columns fit, else 40 (a terminal narrower still shows the presenter's
// notice until it is wide enough). Without a terminal the port passes 80.
constexpr int consoleColumnsFor(int terminalColumns) noexcept { return terminalColumns >= 80 ? 80 : 40; }

// Whether the run's last frame goes to standard output as text when the run
// ends: not when standard output is the terminal that showed it, nor when it
// carries the program's own data (reserveStandardOutput).
bool finalScreenDue(bool standardOutputIsDisplay) noexcept;

// Every byte to a terminal or to standard output, going on after short
// writes. Interrupted writes are retried even while the run ends: the
// terminal is handed back all the same. A terminal that takes nothing (its
// handle left non-blocking by another program) is waited for up to the
// device time-out. What kept bytes from going out, or none.
FileFault writeEveryByte(Handle out, std::string_view bytes) noexcept;

// The final screen's text to standard output (`out`, open): why it did not
// take it, in the system's words, or empty when it did.
std::string writeFinalScreen(Handle out, std::string_view text);

// The frame left when the run unwinds without finishing the display (an
// error, Interrupted, any exception): the last frame shown, its cursor
// shown. None when nothing was ever shown: then only the modes go back.
std::optional<ScreenFrame> frameLeftWhenUnwinding(const ScreenFrame* last) noexcept;

}  // namespace flightplan::platform
