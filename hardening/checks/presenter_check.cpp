#include <algorithm>
#include <string>
#include <vector>

#include "hardening/checks/fuzz_checks.h"
#include "hardening/checks/terminal_model.h"
#include "platform/cp437.h"
#include "platform/presenter.h"
#include "textio/console/screen_model.h"

namespace flightplan::hardening {

namespace {

constexpr char32_t stale = U'#';  // what a terminal holds before anything is drawn

[[noreturn]] void fail(int step, const std::string& what) {
    throw InvariantBroken("frame " + std::to_string(step) + ": " + what);
}

// The terminal shows the frame's grid on its top rows, as far as it reaches,
// blank rows below, and the cursor as the frame says.
void compare(const TerminalModel& terminal, const platform::ScreenFrame& frame, int step) {
    if (!terminal.unknown().empty()) fail(step, "sequence the terminal model does not know: " + terminal.unknown());
    if (!terminal.attributesNormal()) fail(step, "attributes left changed");
    const int rows = std::min(frame.rows, terminal.rows());
    const int columns = std::min(frame.columns, terminal.columns());
    for (int row = 1; row <= terminal.rows(); ++row)
        for (int column = 1; column <= terminal.columns(); ++column) {
            char32_t wanted = U' ';
            if (row <= rows && column <= columns)
                wanted = platform::cp437Glyphs[frame.cells[static_cast<std::size_t>((row - 1) * frame.columns + column - 1)]
                                                   .character];
            if (terminal.at(row, column) != wanted)
                fail(step, "cell differs at row " + std::to_string(row) + ", column " + std::to_string(column));
        }
    if (terminal.cursorVisible() != frame.cursorVisible) fail(step, "cursor visibility differs");
    if (frame.cursorVisible &&
        (terminal.cursorRow() != std::min(frame.cursorRow, terminal.rows()) ||
         terminal.cursorColumn() != std::min(frame.cursorColumn, terminal.columns())))
        fail(step, "cursor not at the console cursor");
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
    platform::Presenter presenter(terminalColumns, terminalRows);
    TerminalModel terminal(terminalColumns, terminalRows);
    terminal.resize(terminalColumns, terminalRows, stale);
    platform::ScreenFrame last;
    std::vector<platform::Cell> lastCells;  // the frame's cells as they were when taken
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
            terminalRows = 5 + in.below(45);
            terminal.resize(terminalColumns, terminalRows, stale);
            presenter.resize(terminalColumns, terminalRows);
            // Painted again at once, or left for the next frame to draw from scratch.
            if (in.byte() & 1) {
                terminal.feed(presenter.repaint());
                if (shown) compare(terminal, last, step);
            }
            break;
        }
        default: {
            take(in.byte() & 1);
            terminal.feed(presenter.update(last));
            shown = true;
            compare(terminal, last, step);
            break;
        }
        }
    }
    take(false);
    terminal.feed(presenter.update(last));
    compare(terminal, last, -1);
    terminal.feed(presenter.handBack());
    require(terminal.cursorVisible(), "cursor hidden after the hand-back");
    require(terminal.marginTop() == 1 && terminal.marginBottom() == terminal.rows(), "scroll region left set");
    // At the console cursor, or at the start of the next row when that
    // stands after text.
    const int row = std::clamp(last.cursorRow, 1, terminal.rows());
    const bool afterText = std::clamp(last.cursorColumn, 1, terminal.columns()) > 1;
    require(terminal.cursorRow() == (afterText ? std::min(row + 1, terminal.rows()) : row) &&
                terminal.cursorColumn() == (afterText ? 1 : std::clamp(last.cursorColumn, 1, terminal.columns())),
            "hand-back cursor not at the console cursor");
}

}  // namespace flightplan::hardening
