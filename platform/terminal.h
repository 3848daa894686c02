#pragma once
// The run's terminal: where the console is shown and where keys come from.
//
// The display is standard output when it is a terminal, otherwise the
// controlling terminal (/dev/tty) when there is one, otherwise nothing. The
// console has 80 columns on a terminal at least 80 wide, 40 on a narrower
// one, and 80 without a terminal; it is drawn on the terminal's top 25 rows
// (the presenter says how on a smaller terminal), never on the alternate
// screen, so the plan stays after the run and in the scrollback.
//
// Keys come from standard input: on a terminal in raw mode (no echo, no line
// editing, no CR/NL translation, no flow control; Ctrl+C still interrupts,
// Ctrl+Z and Ctrl+\ arrive as keys); from a pipe or a file with LF, CR and
// CR LF each ending a line and the end of input acting as Enter from then on.
//
// A terminal without cursor control (TERM unset, dumb or emacs) is shown the
// console as plain lines (line_display.h) and keeps its own line editing:
// keys come as from a pipe. Glyphs, keys and the final screen on standard
// output are in the locale's charset.
//
// How the run frame composes a run:
//
//     platform::Terminal terminal;  // takes the terminal; raw mode; stop,
//                                   // continue and resize handling
//     TextConsole console(terminal, terminal.consoleColumns());
//     LineInput input(console, terminal);
//     console.startConsole();
//     ...main sequence, error report...
//     console.endConsole();  // last frame; terminal handed back; the final
//                            // screen to standard output when standard
//                            // output is not the console's terminal and
//                            // carries nothing else
//     terminal.outputFailure();  // why standard output did not take it
//
// The destructor hands the terminal back too, so every way out of the run
// (an error report, Interrupted unwinding, any exception) leaves it as found:
// scroll region and attributes reset, cursor shown at the console cursor,
// modes restored. Only one Terminal exists at a time.
//
// SIGTSTP hands the terminal back before the process stops, the cursor where
// the end of the run would leave it; SIGCONT takes it again and repaints;
// SIGWINCH repaints, up to the hand-back. While a key is awaited, a signal
// that asks the run to end makes nextKey throw Interrupted.
//
// What every port's Terminal does alike (the console's width, the final
// screen, the frame left when unwinding) is written once, in
// terminal_rules.h, and the presenter's endOfRun.
#include <memory>
#include <string>

#include "platform/display.h"
#include "platform/handle.h"
#include "platform/key_source.h"

namespace flightplan::platform {

class Terminal final : public Display, public KeySource {
public:
    Terminal();
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    int consoleColumns() const noexcept;
    // Whether a terminal shows the console at all.
    bool hasDisplay() const noexcept;
    // Whether standard error goes to the terminal that shows the console.
    bool showsStandardError() const noexcept;

    void show(const ScreenFrame& frame) override;
    void finish(const ScreenFrame& frame) override;
    Key nextKey() override;

    // Why standard output did not take the final screen, in the system's
    // words; empty when it did or none was due.
    const std::string& outputFailure() const noexcept;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Whether a handle is open on the terminal that shows the console, by the
// device it is open on (any name or path to it): writing there would draw
// under the console, so such an output goes through the console instead.
bool showsConsole(Handle handle) noexcept;

// Standard output carries the program's own data (the plan through "CONS:"):
// the final screen is not written to it.
void reserveStandardOutput() noexcept;

}  // namespace flightplan::platform
