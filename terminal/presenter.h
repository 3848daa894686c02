#pragma once
// Keeps a terminal showing the console's frames with little output: the
// model of what the terminal keeps (terminal_window.h) says what it is to
// show and which rows reach its history on the way, the renderer
// (renderer.h) turns that into bytes, only the cells that still differ.
//
// Each call returns the bytes of one frame; the caller writes them in one go.
#include <string>
#include <vector>

#include "terminal/display.h"
#include "terminal/terminal_window.h"

namespace flightplan::terminal {

class Presenter {
public:
    Presenter(int terminalColumns, int terminalRows);

    std::string update(const ScreenFrame& frame);
    // Keeps the frame as the last one without drawing it (nothing to draw on).
    void record(const ScreenFrame& frame);
    // The model follows the frame as update does, without the bytes: for a
    // display that draws the frame itself from the view (cells in place).
    void follow(const ScreenFrame& frame);
    // The last frame given (no clear, no scrolls), or null before the first.
    const ScreenFrame* lastFrame() const noexcept { return hasLast_ ? &last_ : nullptr; }
    // The console's row and column on the terminal's first row and column,
    // as the last frame was drawn (a row above the window's first, 0, while
    // rows are fed from the last row of a terminal of 25).
    int viewTop() const noexcept { return window_.viewTop(); }
    int viewLeft() const noexcept { return window_.viewLeft(); }
    // Whether the terminal is too narrow for the console: it shows the
    // notice (narrow_notice.h) in the console's place.
    bool tooNarrow() const noexcept { return window_.tooNarrow(); }
    // The terminal's new size, or a terminal whose contents are not known any
    // more (the process continues after a stop): the next frame is drawn
    // anew over every row.
    void resize(int terminalColumns, int terminalRows);
    // The terminal took a new size and kept what it showed, as terminals do
    // (TerminalWindow::resized): the next frame starts from that picture, so
    // that each row goes into the history once.
    void terminalResized(int terminalColumns, int terminalRows);
    // The last frame again.
    std::string repaint();
    // After the last frame: attributes reset, cursor shown where the shell is
    // to go on: at the console cursor, or below the notice.
    std::string handBack() const;
    // After the last frame on a terminal that shows the notice, in place of
    // the hand-back: the notice taken away and, as plain lines (the terminal
    // wraps them), the rows that waited for the history while it was up,
    // then the last frame's rows, so that what the run ended with, an error
    // report too, is read; the cursor shown on a row of its own after them.
    // Empty when the console itself is shown.
    std::string linesInPlaceOfNotice() const;
    // After the hand-back, when a shell goes on: a line end when the cursor
    // stands after text (after an error report), so that the shell's prompt
    // starts on a row of its own.
    std::string freshRow() const;
    // Where the shell that goes on after the run starts its prompt: at the
    // cursor (then freshRow follows the hand-back), or on a row of its own
    // by itself.
    enum class Prompt { atCursor, onItsOwnRow };
    // The bytes that end the run: the last frame, then the hand-back, or
    // on a terminal that shows the notice the lines in its place.
    std::string endOfRun(const ScreenFrame& frame, Prompt prompt);

    // The terminal's first rows that are its own, not drawn over (after it
    // got narrower than they are: TerminalWindow).
    int rowsLeftToTheTerminal() const noexcept { return window_.keptRows(); }

private:
    TerminalWindow window_;
    // The last frame, to paint again and to hand back.
    std::vector<Cell> lastCells_;
    ScreenFrame last_;
    bool hasLast_ = false;
};

}  // namespace flightplan::terminal
