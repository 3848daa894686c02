#include <algorithm>
#include <string>
#include <vector>

#include "hardening/checks/fuzz_checks.h"
#include "hardening/checks/terminal_model.h"
#include "terminal/cp437.h"
#include "terminal/presenter.h"
#include "textio/console/screen_model.h"

namespace flightplan::hardening {

namespace {

constexpr char32_t stale = U'#';  // what a terminal holds before anything is drawn

[[noreturn]] void fail(int step, const std::string& what) {
    throw InvariantBroken("frame " + std::to_string(step) + ": " + what);
}

bool plainText(char32_t c) {
    return c == U' ' || c == U'.' || (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

// A terminal narrower than the console's 40 columns shows plain words in
// place of the console (below the rows left to it), cursor hidden.
void compareNarrow(const TerminalModel& terminal, int step, int kept) {
    for (int row = kept + 1; row <= terminal.rows(); ++row)
        for (int column = 1; column <= terminal.columns(); ++column)
            if (!plainText(terminal.at(row, column)))
                fail(step, "not a plain notice at row " + std::to_string(row) + ", column " + std::to_string(column));
    if (terminal.cursorVisible()) fail(step, "cursor shown over the notice");
}

// Whether the terminal shows the frame's rows from `top` on and its columns
// from `left` on, as far as it reaches, blank rows below, and the cursor as
// the frame says.
bool showsFrame(const TerminalModel& terminal, const terminal::ScreenFrame& frame, int top, int left, int kept) {
    const int columns = std::min(frame.columns - left + 1, terminal.columns());
    if (frame.cursorRow < top || frame.cursorRow >= top + terminal.rows()) return false;
    for (int row = 1; row <= terminal.rows(); ++row) {
        const int consoleRow = top + row - 1;
        if (consoleRow < 1 || row <= kept) continue;  // a row from the scrollback, or the terminal's own
        for (int column = 1; column <= terminal.columns(); ++column) {
            char32_t wanted = U' ';
            if (consoleRow <= frame.rows && column <= columns)
                wanted = terminal::cp437Glyphs
                    [frame.cells[static_cast<std::size_t>((consoleRow - 1) * frame.columns + left + column - 2)]
                         .character];
            if (terminal.at(row, column) != wanted) return false;
        }
    }
    if (terminal.cursorVisible() != frame.cursorVisible) return false;
    return !frame.cursorVisible ||
           (terminal.cursorRow() == frame.cursorRow - top + 1 &&
            terminal.cursorColumn() == std::clamp(frame.cursorColumn - left + 1, 1, terminal.columns()));
}

// The terminal shows the frame's rows around its cursor (all 25 when it has
// as many rows, with rows that left the window above them on a taller one),
// and its columns around it on a terminal narrower than it. While the
// window's last row is written with the cursor hidden, a terminal of any
// height may show it on any of its rows, as a line printer does, with rows
// from its scrollback above the console's (the end of a plan, cursor shown
// there, and a hand-back then keep that picture).
bool feeding(const TerminalModel&, const terminal::ScreenFrame& frame) { return frame.cursorRow == frame.rows - 1; }

// Rows the presenter leaves to the terminal (above the cursor, after it got
// narrower than they are) are not compared.
void compare(const TerminalModel& terminal, const terminal::ScreenFrame& frame, int step, bool fed, int kept) {
    if (!terminal.unknown().empty()) fail(step, "sequence the terminal model does not know: " + terminal.unknown());
    if (!terminal.attributesNormal()) fail(step, "attributes left changed");
    if (terminal.columns() < 40) {
        compareNarrow(terminal, step, kept);
        return;
    }
    const int firstTop = std::min(1, frame.rows + (fed ? 0 : 1) - terminal.rows());
    // Fed, the window's last row may stand on any of the terminal's rows
    // (blank rows below it, as a line printer leaves them).
    const int lastTop = fed ? frame.rows - 1 : std::max(1, frame.rows - terminal.rows() + 1);
    for (int top = firstTop; top <= lastTop; ++top)
        for (int left = 1; left <= std::max(1, frame.columns - terminal.columns() + 1); ++left)
            if (showsFrame(terminal, frame, top, left, kept)) return;
    fail(step, "the terminal does not show the console's rows around its cursor");
}

}  // namespace

void checkPresenter(const std::uint8_t* data, std::size_t size) {
    ByteStream in(data, size);
    const int settings = in.byte();
    int terminalColumns = 40 + in.below(100);
    int terminalRows = 24 + in.below(20);
    const int columns = (settings & 1) || terminalColumns < 80 ? 40 : 80;
    ScreenModel model(columns);
    model.clear();
    terminal::Presenter presenter(terminalColumns, terminalRows);
    TerminalModel terminal(terminalColumns, terminalRows);
    terminal.resize(terminalColumns, terminalRows, stale);
    terminal::ScreenFrame last;
    std::vector<terminal::Cell> lastCells;  // the frame's cells as they were when taken
    const auto take = [&](bool cursorVisible) {
        last = model.takeFrame(cursorVisible);
        lastCells.assign(last.cells.begin(), last.cells.end());
        last.cells = lastCells;
    };
    bool shown = false;
    for (int step = 0; !in.empty(); ++step) {
        switch (in.below(10)) {
        case 0:
        case 1:
            model.write(in.screenText(columns));
            break;
        case 2:
            model.put(in.screenText(columns));
            break;
        case 3:
        case 4:
            model.endLine();
            break;
        case 5:
            model.cursorBack();
            break;
        case 6:
            if (in.below(4) == 0) model.clear();
            break;
        case 7: {
            // A resize, then the whole screen again.
            terminalColumns = 10 + in.below(130);
            terminalRows = 1 + in.below(49);
            // Contents kept as a terminal keeps them (then the presenter is
            // told so), or not known.
            if (in.byte() & 2) {
                terminal.resizeKeeping(terminalColumns, terminalRows);
                presenter.terminalResized(terminalColumns, terminalRows);
            } else {
                terminal.resize(terminalColumns, terminalRows, stale);
                presenter.resize(terminalColumns, terminalRows);
            }
            // Painted again at once, or left for the next frame to draw from scratch.
            if (in.byte() & 1) {
                terminal.feed(presenter.repaint());
                if (shown) compare(terminal, last, step, feeding(terminal, last), presenter.rowsLeftToTheTerminal());
            }
            break;
        }
        default: {
            take(in.byte() & 1);
            terminal.feed(presenter.update(last));
            shown = true;
            compare(terminal, last, step, feeding(terminal, last), presenter.rowsLeftToTheTerminal());
            break;
        }
        }
    }
    take(false);
    terminal.feed(presenter.update(last));
    const bool fed = feeding(terminal, last);
    compare(terminal, last, -1, fed, presenter.rowsLeftToTheTerminal());
    terminal.feed(presenter.handBack());
    require(terminal.cursorVisible(), "cursor hidden after the hand-back");
    require(terminal.marginTop() == 1 && terminal.marginBottom() == terminal.rows(), "scroll region left set");
    // The same picture, now with the cursor shown at the console cursor.
    last.cursorVisible = true;
    if (terminal.columns() >= 40) compare(terminal, last, -2, fed, presenter.rowsLeftToTheTerminal());
}

}  // namespace flightplan::hardening
