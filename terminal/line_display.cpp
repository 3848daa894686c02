#include "terminal/line_display.h"

#include <algorithm>

#include "terminal/cp437.h"

namespace flightplan::terminal {

void LineDisplay::remember(const ScreenFrame& frame) {
    columns_ = frame.columns;
    cells_.assign(frame.cells.begin(), frame.cells.end());
    cursorRow_ = frame.cursorRow;
    cursorColumn_ = frame.cursorColumn;
}

int LineDisplay::textEnd(const Cell* row) const {
    int end = columns_;
    while (end > partial_ && isBlank(row[end - 1])) --end;
    return end;
}

void LineDisplay::appendRest(std::string& out, const Cell* row, int end) {
    for (int column = partial_; column < end; ++column) appendGlyph(out, row[column].character);
    partial_ = std::max(partial_, end);
}

void LineDisplay::endRow(std::string& out, const Cell* row) {
    // While the terminal echoes a typed line, it shows that line itself.
    if (!typing_) {
        appendRest(out, row, textEnd(row));
        out += '\n';
    }
    partial_ = 0;
}

std::string LineDisplay::update(const ScreenFrame& frame) {
    std::string out;
    if (frame.cleared) {
        // What was cleared before it was shown is gone, as on the screen;
        // the cursor's row was shown, though not yet as a line (an answer
        // typed ahead), and goes out whole.
        out += endCursorRow();
        written_ = 0;
    }
    const auto rowCells = static_cast<std::size_t>(frame.columns);
    const int scrolledOff = std::min(frame.scrolls, static_cast<int>(frame.scrolledOff.size() / rowCells));
    columns_ = frame.columns;
    for (int row = 0; row < scrolledOff; ++row) {
        if (written_ > 0) {
            --written_;
            continue;
        }
        endRow(out, frame.scrolledOff.data() + static_cast<std::size_t>(row) * rowCells);
    }
    // Scrolls beyond the rows recorded: those rows are lost to every display.
    written_ = std::max(0, written_ - (frame.scrolls - scrolledOff));
    for (int row = written_ + 1; row < frame.cursorRow; ++row) {
        endRow(out, frame.cells.data() + static_cast<std::size_t>(row - 1) * rowCells);
        written_ = row;
    }
    remember(frame);
    return out;
}

std::string LineDisplay::awaitKey() {
    std::string out;
    if (typing_ || cursorRow_ != written_ + 1 || cells_.empty()) return out;
    appendRest(out, cursorRowCells(), cursorColumn_ - 1);
    typing_ = terminalEchoes_;
    return out;
}

std::string LineDisplay::lineEntered(bool echoedLineEnd) {
    if (!typing_) return {};
    // The typed line ends at the cursor of the last frame, wrapped or not.
    typing_ = false;
    written_ = std::max(written_, cursorRow_);
    partial_ = 0;
    return echoedLineEnd ? std::string() : std::string("\n");
}

std::string LineDisplay::endCursorRow() {
    std::string out;
    if (typing_) {
        typing_ = false;
        partial_ = 0;
        return "\n";
    }
    if (cursorRow_ == written_ + 1 && !cells_.empty()) appendRest(out, cursorRowCells(), textEnd(cursorRowCells()));
    if (partial_ > 0) out += '\n';
    partial_ = 0;
    return out;
}

std::string LineDisplay::finish(const ScreenFrame& frame) {
    std::string out = update(frame);
    return out + endCursorRow();
}

}  // namespace flightplan::terminal
