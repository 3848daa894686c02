#pragma once
// The model of what a terminal keeps of the console: the rows it shows (its
// window), the rows it took into its history, and what a resize did to
// both. It says, frame by frame, what the terminal is to show and which rows
// are fed into its history on the way (renderer.h turns that into bytes),
// keeping to what every terminal does: rows reach the history only by line
// feeds on the terminal's last row, a row in the history is not drawn
// again, and the whole screen is cleared only where the console was.
//
// The console's 25 rows stand on the terminal's top rows (a terminal of
// fewer rows shows those around the cursor), with the rows that left the
// console's window above them on a taller one. While the console writes on
// its window's last row (row 24, row 25 blank: a plan being written), that
// row stands on the feed row and each row reaches the terminal as from a
// line printer, the rows counted from the cursor: bytes that do not depend
// on the terminal's height, so that a terminal taking them at a size it has
// not told yet still keeps every row once. One narrower than the console
// shows the columns around its cursor; one narrower than 40 columns shows a
// notice in place of the console, and the rows that leave the console's
// window meanwhile wait, to be fed once it is wide enough.
#include <algorithm>
#include <string>
#include <vector>

#include "terminal/display.h"
#include "terminal/renderer.h"
#include "terminal/terminal_picture.h"

namespace flightplan::terminal {

class TerminalWindow {
public:
    TerminalWindow(int terminalColumns, int terminalRows);

    // One step on the way to a frame: bytes of its own first (the modes
    // taken), then the console's clear, rows fed, and the picture.
    struct Stage {
        std::string setUp;
        bool clearFirst = false;
        int feedRow = 0;
        int feedCount = 0;
        std::vector<Cell> fed;  // feedCount rows of the terminal's width, oldest first
        TerminalPicture next;
        Feeds feeds() const { return {clearFirst, feedRow, feedCount, fed}; }
    };
    // The stages from what the terminal shows to the frame; the picture is
    // then the last stage's.
    std::vector<Stage> place(const ScreenFrame& frame);

    // What the terminal shows now.
    const TerminalPicture& picture() const noexcept { return picture_; }
    // The terminal took a new size and kept what it showed, as terminals do:
    // getting shorter, it drops the rows below its cursor, then moves rows
    // off its top into its history; getting taller, it brings back rows from
    // its history (those that went there since it was last cleared), then
    // adds blank rows below. A terminal whose rows would be reflowed, or
    // that shows the notice, is taken as not known.
    void resized(int terminalColumns, int terminalRows);
    // The terminal's new size, its contents not known (the process goes on
    // after a stop, a write that did not go through): every row is drawn
    // again in place.
    void forget(int terminalColumns, int terminalRows);

    // Rows the terminal took into its history since it was last cleared and
    // did not bring back: those it brings back as it gets taller.
    int rowsInHistory() const noexcept { return scrolledBack_; }
    bool noticeShown() const noexcept { return noticeShown_; }
    int keptRows() const noexcept { return keptRows_; }
    // The terminal row below the notice's last line.
    int belowNotice() const noexcept { return std::min(noticeTop_ + noticeRows_, terminalRows()); }
    // Whether the rows stand counted from the cursor (while rows are fed).
    bool fromCursor() const noexcept { return fed_; }
    int terminalRowOf(int consoleRow) const noexcept;
    int terminalColumnOf(int consoleColumn) const noexcept;
    // The console's row and column on the terminal's first row and column (a
    // row above the window's first, 0 or less, while rows are fed).
    int viewTop() const noexcept { return viewTop_; }
    int viewLeft() const noexcept { return viewLeft_; }
    // Whether the terminal is too narrow for the console: it shows the
    // notice (narrow_notice.h) in the console's place.
    bool tooNarrow() const noexcept;
    // Rows that left the console's window while the notice was up, and
    // those the notice took the place of, oldest first, as text: for the
    // end of a run that still shows the notice.
    std::vector<std::string> waitingRows() const;

private:
    int terminalColumns() const noexcept { return picture_.columns; }
    int terminalRows() const noexcept { return picture_.rows; }
    void showNotice(std::vector<Stage>& stages, Stage& first, const ScreenFrame& frame);
    void feedWaitingRows(std::vector<Stage>& stages, Stage& first, const ScreenFrame& frame);
    int viewLeftFor(const ScreenFrame& frame) const noexcept;
    int viewTopFor(const ScreenFrame& frame, int at) const noexcept;
    bool followsBottom(const ScreenFrame& frame) const noexcept;
    bool scrollKeepsPicture(const ScreenFrame& frame) const noexcept;
    void feedOnFeedRow(std::vector<Stage>& stages, Stage& first, const ScreenFrame& frame, int at, int scrolls);
    void scrollView(std::vector<Stage>& stages, Stage& first, const ScreenFrame& frame, int at, int top, int scrolls);
    TerminalPicture viewOf(const ScreenFrame& frame, int scrolls) const;
    void placeCursor(TerminalPicture& picture, const ScreenFrame& frame) const;
    void cropped(const Cell* consoleRow, Cell* to) const;
    void tookIntoHistory(const Cell* rows, int count);
    void rowsLeaveTheTop(int leaving, int feedRow, const std::vector<Cell>& fed);
    void waitScrolledOff(const ScreenFrame& frame);
    void leaveKeptRows(TerminalPicture& picture) const;
    void broughtBack(int newest, Cell* to) const;
    bool rowsFit(int columns) const noexcept;
    Stage& push(std::vector<Stage>& stages, Stage& first, TerminalPicture next);

    TerminalPicture picture_;
    bool modesTaken_ = false;
    bool started_ = false;  // whether anything was drawn
    int consoleColumns_ = 0;
    int viewTop_ = 1;   // the text row on the terminal's first row (0 and above: rows that left the window)
    int viewLeft_ = 1;  // the console column on the terminal's first column
    bool fed_ = false;  // the window's last row stands on the feed row (followsBottom)
    bool noticeShown_ = false;
    int noticeTop_ = 1;  // the terminal row of the notice's first line
    int noticeRows_ = 0;
    // Rows on the terminal's top left as it keeps them, not drawn again: after
    // it got narrower than a row it showed, a terminal that reflows its rows
    // has split them where its own rules put them (and puts them together
    // again when it gets wide enough), one that does not cut them. They are
    // those above the cursor's row then, until the terminal is as wide as the
    // console again.
    int keptRows_ = 0;
    // Rows the terminal took into its history since it was last cleared,
    // which it brings back when it gets taller, and what the newest of them
    // hold (oldest first, rows of the terminal's width), so that rows
    // brought back are drawn again only where they differ.
    int scrolledBack_ = 0;
    bool historyKnown_ = true;  // whether scrolledBack_ is what the terminal holds
    std::vector<Cell> history_;
    int historyColumns_ = 1;
    // Rows that wait for the history while the notice is up, oldest first,
    // each the console's width.
    std::vector<std::vector<Cell>> waiting_;
};

}  // namespace flightplan::terminal
