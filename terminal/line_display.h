#pragma once
// Shows the console on a terminal without cursor control (an Emacs shell
// buffer, an IDE's console, TERM=dumb): nothing but text and line ends. Each
// row goes out as a line once it is complete, trailing blanks left out; the
// row being typed on goes out up to the cursor when a key is awaited, so the
// prompt and "? " show. A row once written is never written again. Where the
// terminal echoes the typed line itself (its own line editing), the typed
// text and its line end are left to it. Each call returns UTF-8 bytes.
#include <string>
#include <vector>

#include "terminal/display.h"

namespace flightplan::terminal {

class LineDisplay {
public:
    explicit LineDisplay(bool terminalEchoes) noexcept : terminalEchoes_(terminalEchoes) {}

    // The rows completed since the last frame.
    std::string update(const ScreenFrame& frame);
    // Before a key is read: the cursor's row up to the cursor.
    std::string awaitKey();
    // After the line's Enter was read; `echoedLineEnd` when the terminal
    // showed a line end for it (not so at the end of input).
    std::string lineEntered(bool echoedLineEnd);
    // The last frame: what is left of the cursor's row, and a line end after
    // it when the terminal's cursor is not at the start of a line.
    std::string finish(const ScreenFrame& frame);

private:
    void remember(const ScreenFrame& frame);
    const Cell* cursorRowCells() const noexcept {
        return cells_.data() + static_cast<std::size_t>((cursorRow_ - 1) * columns_);
    }
    // Where a row's text ends: after its last cell that is not blank.
    int textEnd(const Cell* row) const;
    // The row's cells from `partial_` up to `end`.
    void appendRest(std::string& out, const Cell* row, int end);
    void endRow(std::string& out, const Cell* row);
    // The last frame's cursor row, what of it is not yet written, as a line.
    std::string endCursorRow();

    bool terminalEchoes_;
    int columns_ = 0;
    std::vector<Cell> cells_;
    int cursorRow_ = 1;
    int cursorColumn_ = 1;
    int written_ = 0;      // rows at the top of the window already written
    int partial_ = 0;      // cells of the next row already written
    bool typing_ = false;  // the terminal is echoing the line being typed
};

}  // namespace flightplan::terminal
