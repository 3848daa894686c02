#pragma once
// Keeps a terminal showing the console's frames with little output: a copy of
// what the terminal shows, then only the cells that still differ.
//
// Rows that leave the top of the console's window leave the top of the
// terminal too, by scrolls of the whole terminal, so the terminal keeps them
// in its scrollback in order (the rows below the window are blank, so the
// picture is the same; where they are not, the picture is redrawn instead).
// A terminal of fewer than 25 rows shows the console's rows around its
// cursor, the rows above them gone into its scrollback. While a plan is
// written (cursor hidden on the window's last row), a terminal of up to 25
// rows shows that row on its own last row and gets each row as from a line
// printer, in bytes that do not depend on its height, so that a terminal
// taking them at a size it has not told yet still keeps every row once in
// its scrollback. One narrower than the console (made so during the run)
// shows the columns around its cursor; one narrower than 40 columns shows a
// notice in place of the console until it is wide enough.
//
// Each call returns the bytes of one frame; the caller writes them in one go.
#include <string>
#include <vector>

#include "terminal/display.h"

namespace flightplan::terminal {

class Presenter {
public:
    Presenter(int terminalColumns, int terminalRows);

    std::string update(const ScreenFrame& frame);
    // Keeps the frame as the last one without drawing it (nothing to draw on).
    void record(const ScreenFrame& frame);
    // The last frame given (no clear, no scrolls), or null before the first.
    const ScreenFrame* lastFrame() const noexcept { return hasLast_ ? &last_ : nullptr; }
    // The console's row and column on the terminal's first row and column,
    // as the last frame was drawn (a row above the window's first, 0, while
    // rows are fed from the last row of a terminal of 25).
    int viewTop() const noexcept { return viewTop_; }
    int viewLeft() const noexcept { return viewLeft_; }
    // Whether the terminal is too narrow for the console: it shows the
    // notice (narrow_notice.h) in the console's place.
    bool tooNarrow() const noexcept;
    // The terminal's new size, or a terminal whose contents are not known any
    // more (the process continues after a stop): the next frame is drawn
    // from scratch.
    void resize(int terminalColumns, int terminalRows);
    // The terminal took a new size and kept what it showed, as terminals do:
    // getting shorter, it drops the rows below its cursor, then moves rows
    // off its top into its scrollback; getting taller, it brings back rows
    // from its scrollback (those that went there since it was last cleared),
    // then adds blank rows below. The next frame starts from that picture,
    // so that each row goes into the scrollback once. A terminal whose rows
    // would be reflowed, or that shows the notice, is drawn from scratch.
    void terminalResized(int terminalColumns, int terminalRows);
    // The last frame again.
    std::string repaint();
    // After the last frame: attributes reset, cursor shown where the shell is
    // to go on: at the console cursor, or below the notice.
    std::string handBack() const;
    // After the last frame on a terminal that shows the notice, in place of
    // the hand-back: the notice taken away and the last frame's rows in its
    // place as plain lines (the terminal wraps them), so that what the run
    // ended with, an error report too, is read; the cursor shown on a row of
    // its own after them. Empty when the console itself is shown.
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

private:
    void drawNotice(std::string& out);
    void drawFrame(std::string& out, const ScreenFrame& frame);
    void clearTerminal(std::string& out);
    int viewTopFor(const ScreenFrame& frame) const noexcept;
    int viewLeftFor(const ScreenFrame& frame) const noexcept;
    bool scrollKeepsPicture(const ScreenFrame& frame) const noexcept;
    bool followsBottom(const ScreenFrame& frame) const noexcept;
    void moveView(std::string& out, const ScreenFrame& frame, int top, bool wasBottom);
    void feedAtBottom(std::string& out, const ScreenFrame& frame, int at);
    void scrollTerminal(std::string& out, int rows);
    void tookIntoScrollback(int rows);
    void broughtBack(int newest, int columns, Cell* to);
    void drawView(std::string& out, const ScreenFrame& frame);
    void drawRow(std::string& out, int terminalRow, const Cell* wanted);
    void redrawRow(std::string& out, int terminalRow, const Cell* wanted);
    void placeCursor(std::string& out, int row, int column);
    void showCursor(std::string& out, const ScreenFrame& frame);
    int viewRows() const noexcept;
    int trackedRows() const noexcept;
    bool rowsFit(int columns) const noexcept;
    int textRows() const noexcept;
    int visibleColumns() const noexcept;
    int terminalRowOf(int consoleRow) const noexcept;
    int terminalColumnOf(int consoleColumn) const noexcept;
    // The number a cursor move names the terminal's row by.
    int addressedRow(int terminalRow) const noexcept;
    Cell& shown(int row, int column) noexcept {
        return shown_[static_cast<std::size_t>((row - 1) * columns_ + (column - 1))];
    }

    int terminalColumns_;
    int terminalRows_;
    int columns_ = 0;
    bool known_ = false;  // whether shown_ (or the notice) is what the terminal shows
    bool noticeShown_ = false;
    int noticeRows_ = 0;
    int viewTop_ = 1;          // the console row on the terminal's first row
    int viewLeft_ = 1;         // the console column on the terminal's first column
    bool bottom_ = false;      // the terminal's last row shows the console's row 24 (followsBottom)
    std::vector<Cell> shown_;  // the terminal's rows, at least 25
    // Rows the terminal took into its scrollback since it was last cleared,
    // which it brings back when it gets taller.
    int scrolledBack_ = 0;
    // What the newest of them hold, oldest first, rows of columns_ cells, so
    // that rows brought back are drawn again only where they differ.
    std::vector<Cell> scrollback_;
    // The terminal's cursor, where known (0: unknown), and whether it shows.
    int cursorRow_ = 0;
    int cursorColumn_ = 0;
    bool cursorShown_ = true;
    // The last frame, to paint again and to hand back.
    std::vector<Cell> lastCells_;
    ScreenFrame last_;
    bool hasLast_ = false;
};

}  // namespace flightplan::terminal
