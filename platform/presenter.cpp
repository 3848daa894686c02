/*
 * Turns each frame into the escape sequences that bring the terminal from what it shows to what
 * the frame wants. An update stores the frame, clears or scrolls if needed, sends the cells that
 * differ from shown_, and places the cursor last. shown_ and the cursor fields must change
 * together with the bytes returned, so output that is lost has to be followed by resize, which
 * makes the next update start from a cleared terminal.
 */
#include "platform/presenter.h"

#include <algorithm>

#include "platform/cp437.h"

namespace flightplan::platform {

namespace {

constexpr int windowRows = 24;
// Unchanged cells shorter than this between two changes are sent again
// rather than jumped over: a cursor move costs about as much.
constexpr int shortGap = 6;

void appendNumber(std::string& out, int value) { out += std::to_string(value); }

}  // namespace

Presenter::Presenter(int terminalColumns, int terminalRows)
    : terminalColumns_(terminalColumns), terminalRows_(terminalRows) {}

// Reads last_, so update has to store the new frame before it draws.
int Presenter::visibleRows() const noexcept { return std::min(last_.rows, terminalRows_); }
int Presenter::visibleColumns() const noexcept { return std::min(columns_, terminalColumns_); }

void Presenter::clearTerminal(std::string& out) {
    out += "\x1b[0m\x1b[H\x1b[2J";
    std::fill(shown_.begin(), shown_.end(), Cell{});
    cursorRow_ = 1;
    cursorColumn_ = 1;
    known_ = true;
}

// Line feeds at the bottom of a region of rows 1 to 24 move the window up, and shown_ is shifted
// to match. With 80 columns and 2 scrolls, cells 160 to 1919 move to the front and the last 160
// become blank, for drawChanges to fill.
void Presenter::scrollTerminal(std::string& out, int scrolls) {
    // Rows the terminal does not have, or a scroll past the whole window, are
    // cheaper redrawn.
    if (terminalRows_ < windowRows || scrolls >= windowRows) return;
    out += "\x1b[1;24r\x1b[24;1H";
    out.append(static_cast<std::size_t>(scrolls), '\n');
    out += "\x1b[r";
    // Resetting the region moves the terminal's cursor. Row 0 matches no real row, so the next
    // placeCursor sends a full address.
    cursorRow_ = 0;
    const auto width = static_cast<std::ptrdiff_t>(columns_);
    const auto window = static_cast<std::ptrdiff_t>(windowRows) * width;
    const auto moved = static_cast<std::ptrdiff_t>(scrolls) * width;
    std::copy(shown_.begin() + moved, shown_.begin() + window, shown_.begin());
    std::fill(shown_.begin() + window - moved, shown_.begin() + window, Cell{});
}

void Presenter::placeCursor(std::string& out, int row, int column) {
    if (row == cursorRow_ && column == cursorColumn_) return;
    out += "\x1b[";
    appendNumber(out, row);
    out += ';';
    appendNumber(out, column);
    out += 'H';
    cursorRow_ = row;
    cursorColumn_ = column;
}

void Presenter::drawChanges(std::string& out, const ScreenFrame& frame) {
    const int width = visibleColumns();
    for (int row = 1; row <= visibleRows(); ++row) {
        const Cell* wanted = frame.cells.data() + (row - 1) * frame.columns;
        int column = 1;
        while (column <= width) {
            if (shown(row, column) == wanted[column - 1]) {
                ++column;
                continue;
            }
            // A run of changes, taking in short unchanged gaps.
            int end = column;
            // Looks ahead until six unchanged cells in a row; end stays on the last changed cell.
            // Changes at columns 3 and 9 make one run, 3 to 9; changes at 3 and 10 make two, as
            // the gap 4 to 9 reaches the limit.
            for (int gap = 0, c = column; c <= width && gap < shortGap; ++c) {
                if (shown(row, c) == wanted[c - 1]) {
                    ++gap;
                } else {
                    gap = 0;
                    end = c;
                }
            }
            placeCursor(out, row, column);
            for (int c = column; c <= end; ++c) {
                appendGlyph(out, wanted[c - 1].character);
                shown(row, c) = wanted[c - 1];
            }
            // At the terminal's last column the cursor waits to wrap: its place
            // is not known.
            cursorColumn_ = end + 1;
            if (end >= terminalColumns_) cursorRow_ = 0;
            column = end + 1;
        }
    }
}

void Presenter::showCursor(std::string& out, const ScreenFrame& frame) {
    if (!frame.cursorVisible) {
        if (cursorShown_) out += "\x1b[?25l";
        cursorShown_ = false;
        return;
    }
    placeCursor(out, std::min(frame.cursorRow, terminalRows_), std::min(frame.cursorColumn, terminalColumns_));
    if (!cursorShown_) out += "\x1b[?25h";
    cursorShown_ = true;
}

std::string Presenter::update(const ScreenFrame& frame) {
    if (frame.columns != columns_) {
        columns_ = frame.columns;
        shown_.assign(static_cast<std::size_t>(frame.rows * frame.columns), Cell{});
        known_ = false;
    }
    last_ = frame;
    lastCells_.assign(frame.cells.begin(), frame.cells.end());
    // Set from the presenter's own copy, so that a later repaint does not depend on the caller's
    // cells.
    last_.cells = lastCells_;

    std::string drawing;
    if (!known_ || frame.cleared)
        clearTerminal(drawing);
    else if (frame.scrolls > 0)
        scrollTerminal(drawing, frame.scrolls);
    drawChanges(drawing, frame);

    // Kept apart from drawing, so that the cursor is hidden first, and only when something is
    // drawn. A frame that changes nothing gives an empty string.
    std::string out;
    // A shown cursor would wander over the cells being drawn.
    if (!drawing.empty() && cursorShown_) {
        out += "\x1b[?25l";
        cursorShown_ = false;
    }
    out += drawing;
    showCursor(out, frame);
    return out;
}

void Presenter::resize(int terminalColumns, int terminalRows) {
    terminalColumns_ = terminalColumns;
    terminalRows_ = terminalRows;
    known_ = false;
    // Taken as shown, so that a next frame with a hidden cursor does send the hide sequence.
    cursorShown_ = true;
}

std::string Presenter::repaint() {
    if (columns_ == 0) return {};
    // update assigns lastCells_ from the frame's cells, and a vector must not be assigned from a
    // range of itself; hence the local copy.
    const std::vector<Cell> cells = lastCells_;
    ScreenFrame frame = last_;
    frame.cells = cells;
    frame.cleared = false;
    // The scroll was already applied when the frame first came; repeating it would shift the rows
    // again.
    frame.scrolls = 0;
    return update(frame);
}

std::string Presenter::handBack() const {
    std::string out = "\x1b[r\x1b[0m\x1b[";
    // The inner max keeps the upper bound at 1 or more, as clamp needs bounds in order.
    const int row = std::clamp(last_.cursorRow, 1, std::max(1, terminalRows_));
    const int column = std::clamp(last_.cursorColumn, 1, std::max(1, terminalColumns_));
    appendNumber(out, row);
    out += ';';
    appendNumber(out, column);
    out += 'H';
    // The shell's prompt starts on a fresh row, not after the report.
    if (column > 1) out += "\r\n";
    out += "\x1b[?25h";
    return out;
}

}  // namespace flightplan::platform
