/*
 * Draws a frame in the stages the window model gives, each rendered from the picture the one
 * before it left, and keeps a copy as the last frame. Both update and follow move the model and
 * that copy on together, while record changes the copy alone. The methods that end the run read
 * this state without changing it, so the last frame must have gone through update before them.
 */
#include "terminal/presenter.h"

#include <algorithm>

#include "terminal/renderer.h"
#include "terminal/screen_text.h"

namespace flightplan::terminal {

namespace {

constexpr char cursorShownAgain[] = "\x1b[?25h";

}  // namespace

Presenter::Presenter(int terminalColumns, int terminalRows) : window_(terminalColumns, terminalRows) {}

void Presenter::record(const ScreenFrame& frame) {
    // The last frame already views lastCells_ when it is given back here, and a vector must not be
    // assigned from its own elements.
    if (frame.cells.data() != lastCells_.data()) lastCells_.assign(frame.cells.begin(), frame.cells.end());
    last_ = frame;
    last_.cells = lastCells_;
    // A repaint goes through update again: a clear or scrolls kept here would be carried out
    // twice.
    last_.cleared = false;
    last_.scrolls = 0;
    last_.scrolledOff = {};
    hasLast_ = true;
}

std::string Presenter::update(const ScreenFrame& frame) {
    // Taken before place, which moves the model on to the new frame.
    TerminalPicture shown = window_.picture();
    std::string out;
    for (const TerminalWindow::Stage& stage : window_.place(frame)) {
        out += stage.setUp;
        out += render(shown, stage.feeds(), stage.next);
        shown = stage.next;
    }
    record(frame);
    return out;
}

void Presenter::follow(const ScreenFrame& frame) {
    window_.place(frame);
    record(frame);
}

void Presenter::resize(int terminalColumns, int terminalRows) { window_.forget(terminalColumns, terminalRows); }

void Presenter::terminalResized(int terminalColumns, int terminalRows) {
    window_.resized(terminalColumns, terminalRows);
}

std::string Presenter::repaint() {
    if (!hasLast_) return {};
    // A copy, so that the frame passed on does not view the cells that record writes.
    const std::vector<Cell> cells = lastCells_;
    ScreenFrame frame = last_;
    frame.cells = cells;
    return update(frame);
}

std::string Presenter::handBack() const {
    if (!hasLast_) return {};
    if (window_.noticeShown()) {
        std::string out = "\x1b[r\x1b[0m\x1b[";
        out += std::to_string(window_.belowNotice());
        return out + ";1H" + cursorShownAgain;
    }
    const int column = window_.terminalColumnOf(last_.cursorColumn);
    if (window_.fromCursor()) {
        // The cursor is on the console cursor's row already, wherever the
        // terminal's height put it; a new scroll region would move it home.
        std::string out = "\x1b[0m\x1b[";
        out += std::to_string(column);
        return out + "G" + cursorShownAgain;
    }
    std::string out = "\x1b[r\x1b[0m\x1b[";
    out += std::to_string(window_.terminalRowOf(last_.cursorRow));
    out += ';';
    out += std::to_string(column);
    return out + "H" + cursorShownAgain;
}

std::string Presenter::linesInPlaceOfNotice() const {
    if (!hasLast_ || !window_.noticeShown()) return {};
    std::string out = "\x1b[r\x1b[0m";
    for (int row = 1; row <= window_.belowNotice(); ++row) {
        out += "\x1b[";
        out += std::to_string(row);
        out += ";1H\x1b[2K";
    }
    out += "\x1b[H";
    for (const std::string& row : window_.waitingRows()) out += row + "\r\n";
    for (const char c : screenText(last_)) {
        // A line feed alone may leave the cursor in its column, so a carriage return goes first.
        if (c == '\n') out += '\r';
        out += c;
    }
    return out + cursorShownAgain;
}

std::string Presenter::freshRow() const {
    if (!hasLast_ || window_.noticeShown()) return {};
    // With the cursor in column 1 the row is free already, and a line end would leave an empty
    // one.
    return window_.terminalColumnOf(last_.cursorColumn) > 1 ? "\r\n" : "";
}

std::string Presenter::endOfRun(const ScreenFrame& frame, Prompt prompt) {
    std::string bytes = update(frame);  // before handBack, which starts from it
    const std::string lines = linesInPlaceOfNotice();
    // These lines show the cursor and end on a fresh row themselves, so neither the hand-back nor
    // freshRow follows.
    if (!lines.empty()) return bytes + lines;
    bytes += handBack();
    if (prompt == Prompt::atCursor) bytes += freshRow();
    return bytes;
}

}  // namespace flightplan::terminal
