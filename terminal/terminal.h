#pragma once
// The run's terminal: where the console is shown and where keys come from,
// over the port's terminal device (platform/terminal_device.h), which says
// what the system has: standard output when it is a terminal, otherwise the
// controlling terminal, otherwise nothing; keys from standard input.
//
// The console has 80 columns on a terminal at least 80 wide, 40 on a
// narrower one, and 80 without a terminal; it is drawn on the terminal's top
// 25 rows (the presenter says how on a smaller terminal), never on the
// alternate screen, so the plan stays after the run and in the scrollback.
// A terminal without cursor control gets the console as plain lines
// (line_display.h); a console screen buffer may take it as cells in place,
// and a window of those too narrow for the console shows the notice there as
// well, and the last screen as text in its place at the end.
//
// Keys, as typed or as lines (LF, CR and CR LF each ending one, the end of
// input read as Enter from then on), go through the key loop's rules
// (key_loop.h).
//
// How the run frame composes a run:
//
//     terminal::Terminal terminal;  // takes the terminal: its modes, the
//                                   // signals it answers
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
// The end of a run, on every way out (finish, or the destructor when an
// error report, Interrupted or any exception unwinds): the device's changes
// held; the last frame drawn and the terminal handed back (attributes and
// scroll region reset, the cursor shown where the shell goes on, a line end
// after text where the shell's prompt follows at the cursor); the device's
// modes and signals given back, the held changes let through; then the final
// screen to standard output when it is due. Only one Terminal exists at a
// time.
#include <memory>
#include <optional>
#include <string>

#include "platform/terminal_device.h"
#include "terminal/display.h"
#include "terminal/key_loop.h"
#include "terminal/key_source.h"
#include "terminal/line_display.h"
#include "terminal/presenter.h"

namespace flightplan::terminal {

class Terminal final : public Display, public KeySource {
public:
    // Over the port's device for this run.
    Terminal();
    // Over a device of the caller's (a test's).
    explicit Terminal(std::unique_ptr<platform::TerminalDevice> device);
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    int consoleColumns() const noexcept { return consoleColumns_; }
    // Whether a terminal shows the console at all.
    bool hasDisplay() const noexcept { return output_ != platform::TerminalOutput::none; }
    // Whether standard error goes to the terminal that shows the console.
    bool showsStandardError() const noexcept { return showsStandardError_; }

    void show(const ScreenFrame& frame) override;
    void finish(const ScreenFrame& frame) override;
    Key nextKey() override;

    // Why standard output did not take the final screen, in the system's
    // words; empty when it did or none was due.
    const std::string& outputFailure() const noexcept { return outputFailure_; }

private:
    void send(std::string_view bytes);
    // Cells, as the presenter's view has them, or its notice where the
    // terminal is too narrow (narrow_notice.h).
    void drawCells(const ScreenFrame& frame, bool cursorVisible);
    void drawNoticeCells(bool takenAway);
    bool takeRepaint();
    void repaintIfAsked();
    void drawEnd(const ScreenFrame& frame);
    // frame: the last one, or null when nothing was ever shown.
    void end(const ScreenFrame* frame);

    std::unique_ptr<platform::TerminalDevice> device_;
    platform::TerminalOutput output_;
    bool showsStandardError_;
    int consoleColumns_;
    Presenter presenter_;  // draws sequences; keeps the last frame for every output
    std::optional<LineDisplay> lines_;
    KeyLoop keys_;
    bool finished_ = false;
    std::string outputFailure_;
};

}  // namespace flightplan::terminal
