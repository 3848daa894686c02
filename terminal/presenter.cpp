#include "terminal/presenter.h"

#include <algorithm>
#include <utility>

#include "terminal/cp437.h"
#include "terminal/narrow_notice.h"
#include "terminal/screen_text.h"

namespace flightplan::terminal {

namespace {

constexpr int consoleRows = 25;
constexpr int windowRows = 24;
// Unchanged cells shorter than this between two changes are sent again
// rather than jumped over: a cursor move costs about as much.
constexpr int shortGap = 6;

// What the drawing relies on, whatever an earlier program left set: the
// scroll region whole, origin mode off, insert mode off, auto-wrap on, the
// ASCII character set in G0 and G0 in use. They are the terminal's defaults,
// so the shell finds them so after the run as well.
constexpr char takeModes[] = "\x1b[r\x1b[?6l\x1b[4l\x1b[?7h\x1b(B\x0f";
constexpr char hideCursor[] = "\x1b[?25l";
// What a row whose cells are not known holds (the console never holds this
// cell: black on black).
constexpr Cell unknownCell{0x00, 0x00};
// Rows of the scrollback whose cells are kept: as many as a taller terminal
// can bring back onto the console's rows (those further up only held rows
// that left the window).
constexpr int keptScrollback = consoleRows;
constexpr char showCursorNow[] = "\x1b[?25h";

void appendNumber(std::string& out, int value) { out += std::to_string(value); }

bool blankRow(const Cell* cells, int columns) {
    return std::all_of(cells, cells + columns, [](const Cell& cell) { return cell == Cell{}; });
}

// A row of the text that the terminal slides over: rows 1 to 24 are the
// frame's window, 0 and above it the rows that left it, newest first.
const Cell* textRow(const ScreenFrame& frame, int row) {
    const auto width = static_cast<std::size_t>(frame.columns);
    if (row > frame.rows) return nullptr;
    if (row >= 1) return frame.cells.data() + static_cast<std::size_t>(row - 1) * width;
    const int left = frame.scrolls + row - 1;  // 0: the oldest that left
    if (left < 0 || frame.scrolledOff.size() != static_cast<std::size_t>(frame.scrolls) * width) return nullptr;
    return frame.scrolledOff.data() + static_cast<std::size_t>(left) * width;
}

}  // namespace

Presenter::Presenter(int terminalColumns, int terminalRows)
    : terminalColumns_(std::max(1, terminalColumns)), terminalRows_(std::max(1, terminalRows)) {}

bool Presenter::tooNarrow() const noexcept { return terminalColumns_ < narrowestTerminal; }
int Presenter::viewRows() const noexcept { return bottom_ ? terminalRows_ : std::min(consoleRows, terminalRows_); }
int Presenter::trackedRows() const noexcept { return std::max(consoleRows, terminalRows_); }
int Presenter::textRows() const noexcept { return std::min(windowRows, terminalRows_); }
int Presenter::visibleColumns() const noexcept { return std::min(columns_, terminalColumns_); }
int Presenter::terminalRowOf(int consoleRow) const noexcept {
    return std::clamp(consoleRow - viewTop_ + 1, 1, terminalRows_);
}
int Presenter::terminalColumnOf(int consoleColumn) const noexcept {
    return std::clamp(consoleColumn - viewLeft_ + 1, 1, terminalColumns_);
}
// While rows are fed from the last row, that row by a number past any
// height, for a terminal whose height changed before it takes these bytes.
int Presenter::addressedRow(int terminalRow) const noexcept {
    return bottom_ && terminalRow == terminalRows_ ? 999 : terminalRow;
}

void Presenter::clearTerminal(std::string& out) {
    if (!known_) out += takeModes;
    out += "\x1b[0m\x1b[H\x1b[2J";
    shown_.assign(static_cast<std::size_t>(trackedRows() * columns_), Cell{});
    scrolledBack_ = 0;  // what the clear took away is not brought back by a resize
    scrollback_.clear();
    bottom_ = false;
    cursorRow_ = 1;
    cursorColumn_ = 1;
    known_ = true;
    noticeShown_ = false;
    noticeRows_ = 0;
}

void Presenter::drawNotice(std::string& out) {
    clearTerminal(out);
    const auto lines = narrowNotice(terminalColumns_, terminalRows_);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        placeCursor(out, static_cast<int>(i) + 1, 1);
        out += lines[i];
        cursorRow_ = 0;  // a line that fills the row leaves the cursor waiting to wrap
    }
    noticeShown_ = true;
    noticeRows_ = static_cast<int>(lines.size());
}

// The view follows the console cursor: it moves as little as keeps the
// cursor's row on the terminal.
int Presenter::viewTopFor(const ScreenFrame& frame) const noexcept {
    if (bottom_) return windowRows - terminalRows_ + 1;
    if (terminalRows_ >= consoleRows) return 1;
    const int top = std::clamp(viewTop_, frame.cursorRow - terminalRows_ + 1, frame.cursorRow);
    return std::clamp(top, 1, consoleRows - terminalRows_ + 1);
}

// Likewise across the columns on a terminal narrower than the console (one
// made narrower during the run), so that what is typed and what was just
// written stay in view: the cursor, or at the start of an empty row the end
// of the row above it, the line just ended. The rows' starts show whenever
// that is among them.
int Presenter::viewLeftFor(const ScreenFrame& frame) const noexcept {
    if (terminalColumns_ >= frame.columns) return 1;
    int column = frame.cursorColumn;
    const auto width = static_cast<std::size_t>(frame.columns);
    const Cell* row = frame.cells.data() + static_cast<std::size_t>(frame.cursorRow - 1) * width;
    if (column == 1 && frame.cursorRow > 1 && blankRow(row, frame.columns)) {
        const Cell* above = row - width;
        column = frame.columns + 1;
        while (column > 1 && above[column - 2] == Cell{}) --column;
    }
    if (column <= terminalColumns_) return 1;
    const int left = std::clamp(viewLeft_, column - terminalColumns_ + 1, column);
    return std::clamp(left, 1, frame.columns - terminalColumns_ + 1);
}

// Scrolling the whole terminal moves the console's row 25 and the blank rows
// below it too: the same picture only while row 25 is blank.
bool Presenter::scrollKeepsPicture(const ScreenFrame& frame) const noexcept {
    if (terminalRows_ < consoleRows) return true;  // row 25 is not shown
    const Cell* wanted = frame.cells.data() + static_cast<std::size_t>(windowRows * frame.columns);
    const Cell* shownRow = shown_.data() + static_cast<std::size_t>(windowRows * columns_);
    // A row not known is drawn again wherever it goes.
    return blankRow(wanted, frame.columns) && (blankRow(shownRow, columns_) || *shownRow == unknownCell);
}

// Brings the view to `top` by scrolling the terminal over the text, each row
// drawn as it was before it leaves the top, so the scrollback gets it.
void Presenter::moveView(std::string& out, const ScreenFrame& frame, int top, bool wasBottom) {
    int at = viewTop_ - frame.scrolls;  // the text row on the terminal's first row
    viewTop_ = top;
    if (at >= top) return;  // drawn anew where it stands
    if (bottom_) {
        feedAtBottom(out, frame, at);
        return;
    }
    // Leaving the rows on the terminal's last row for the console's layout
    // moves each row to its place, whatever it holds.
    if (!wasBottom && !scrollKeepsPicture(frame)) return;
    while (at < top) {
        const int step = std::min(top - at, textRows());
        for (int row = 1; row <= step; ++row)
            if (const Cell* wanted = textRow(frame, at + row - 1)) drawRow(out, row, wanted + (viewLeft_ - 1));
        scrollTerminal(out, step);
        at += step;
    }
}

// As a line printer feeds paper: each row is completed on the terminal's
// last row, with the cursor there, and then fed up by a line feed. Nothing
// of it depends on the terminal's height, and a terminal that changes its
// height keeps its last row where it is (the cursor's row stays; rows go to
// or come from the top), so bytes the terminal takes at another size than
// they were made for still put each row into its scrollback once, in order.
void Presenter::feedAtBottom(std::string& out, const ScreenFrame& frame, int at) {
    const int last = terminalRows_;
    // Rows above the last one that changed since they were shown (only then
    // is a row above it written), before they move.
    for (int row = 1; row < last; ++row)
        if (const Cell* wanted = textRow(frame, at + row - 1)) drawRow(out, row, wanted + (viewLeft_ - 1));
    for (;; ++at) {
        if (const Cell* wanted = textRow(frame, at + last - 1)) drawRow(out, last, wanted + (viewLeft_ - 1));
        if (at == viewTop_) return;
        scrollTerminal(out, 1);
    }
}

// The terminal's first rows leave its top, by a scroll or as it gets
// shorter: the scrollback keeps them as they are shown.
void Presenter::tookIntoScrollback(int rows) {
    scrolledBack_ += rows;
    scrollback_.insert(scrollback_.end(), shown_.begin(),
                       shown_.begin() + static_cast<std::ptrdiff_t>(rows * columns_));
    // Only the newest are kept, the oldest dropped now and then.
    const auto kept = static_cast<std::size_t>(keptScrollback * columns_);
    if (scrollback_.size() > 2 * kept)
        scrollback_.erase(scrollback_.begin(), scrollback_.end() - static_cast<std::ptrdiff_t>(kept));
}

// A row the terminal brings back from its scrollback, newest first (0), at
// a width of `columns`: as it went there, cut at that width; not known when
// it is no longer kept.
void Presenter::broughtBack(int newest, int columns, Cell* to) {
    const auto width = static_cast<std::size_t>(columns_);
    const std::size_t keptRows = scrollback_.size() / width;
    if (static_cast<std::size_t>(newest) >= keptRows) {
        std::fill_n(to, columns_, unknownCell);
        return;
    }
    const Cell* from = scrollback_.data() + (keptRows - 1 - static_cast<std::size_t>(newest)) * width;
    const int cut = std::min(columns, columns_);
    std::copy_n(from, cut, to);
    std::fill(to + cut, to + columns_, Cell{});
}

void Presenter::scrollTerminal(std::string& out, int rows) {
    // The terminal's last row, whatever its height: a terminal tells a new
    // size some time after it took it, and a line feed above its last row
    // would move the cursor instead of taking a row into the scrollback.
    // (Not a carriage return, which a console that keeps its own buffer
    // would turn into a move of its own.)
    if (cursorRow_ != terminalRows_ || cursorColumn_ != 1) out += "\x1b[999;1H";
    cursorRow_ = terminalRows_;
    cursorColumn_ = 1;
    out.append(static_cast<std::size_t>(rows), '\n');
    tookIntoScrollback(rows);
    const auto width = static_cast<std::ptrdiff_t>(columns_);
    const auto used = static_cast<std::ptrdiff_t>(shown_.size());
    const auto moved = static_cast<std::ptrdiff_t>(rows) * width;
    std::copy(shown_.begin() + moved, shown_.begin() + used, shown_.begin());
    std::fill(shown_.begin() + used - moved, shown_.begin() + used, Cell{});
}

void Presenter::placeCursor(std::string& out, int row, int column) {
    if (row == cursorRow_ && column == cursorColumn_) return;
    out += "\x1b[";
    appendNumber(out, addressedRow(row));
    out += ';';
    appendNumber(out, column);
    out += 'H';
    cursorRow_ = row;
    cursorColumn_ = column;
}

// A row whose cells are not known: its text, and the rest of it erased (not
// written with blanks, which a terminal would keep as text of the row).
void Presenter::redrawRow(std::string& out, int terminalRow, const Cell* wanted) {
    const int width = visibleColumns();
    int end = width;
    while (end > 0 && wanted[end - 1] == Cell{}) --end;
    placeCursor(out, terminalRow, 1);
    for (int c = 1; c <= end; ++c) appendGlyph(out, wanted[c - 1].character);
    if (end < terminalColumns_) out += "\x1b[K";
    std::copy_n(wanted, width, &shown(terminalRow, 1));
    cursorColumn_ = end + 1;
    if (end >= terminalColumns_) cursorRow_ = 0;
}

void Presenter::drawRow(std::string& out, int terminalRow, const Cell* wanted) {
    const int width = visibleColumns();
    if (shown(terminalRow, 1) == unknownCell) {
        redrawRow(out, terminalRow, wanted);
        return;
    }
    int column = 1;
    while (column <= width) {
        if (shown(terminalRow, column) == wanted[column - 1]) {
            ++column;
            continue;
        }
        // A run of changes, taking in short unchanged gaps.
        int end = column;
        for (int gap = 0, c = column; c <= width && gap < shortGap; ++c) {
            if (shown(terminalRow, c) == wanted[c - 1]) {
                ++gap;
            } else {
                gap = 0;
                end = c;
            }
        }
        placeCursor(out, terminalRow, column);
        for (int c = column; c <= end; ++c) {
            appendGlyph(out, wanted[c - 1].character);
            shown(terminalRow, c) = wanted[c - 1];
        }
        // At the terminal's last column the cursor waits to wrap: its place
        // is not known.
        cursorColumn_ = end + 1;
        if (end >= terminalColumns_) cursorRow_ = 0;
        column = end + 1;
    }
}

void Presenter::drawView(std::string& out, const ScreenFrame& frame) {
    for (int row = 1; row <= viewRows(); ++row)
        if (const Cell* wanted = textRow(frame, viewTop_ + row - 1)) drawRow(out, row, wanted + (viewLeft_ - 1));
}

// While the console writes on its window's last row with its cursor hidden
// (a plan being written), a terminal of up to 25 rows shows that row on its
// last one, so that the rows reach it as from a line printer. The console's
// row 25 is then blank, and not shown. (A taller terminal cannot show the
// rows above the console's from its scrollback.)
bool Presenter::followsBottom(const ScreenFrame& frame) const noexcept {
    if (terminalRows_ > consoleRows || frame.cursorVisible || frame.cursorRow != windowRows ||
        frame.rows != consoleRows || (frame.scrolls == 0 && !bottom_))
        return false;
    return blankRow(frame.cells.data() + static_cast<std::size_t>(windowRows * frame.columns), frame.columns);
}

void Presenter::drawFrame(std::string& out, const ScreenFrame& frame) {
    const bool fresh = !known_ || noticeShown_;
    if (fresh || frame.cleared) clearTerminal(out);
    if (frame.cleared) viewTop_ = 1;
    viewLeft_ = viewLeftFor(frame);
    const bool wasBottom = bottom_;
    bottom_ = followsBottom(frame);
    const int top = viewTopFor(frame);
    if (fresh && !frame.cleared)
        viewTop_ = top;  // what the terminal showed is gone: nothing to scroll away
    else
        moveView(out, frame, top, wasBottom);
    drawView(out, frame);
}

void Presenter::showCursor(std::string& out, const ScreenFrame& frame) {
    // A terminal that gets shorter keeps its cursor's row and drops the rows
    // below it first, and getting taller it brings rows back from its
    // scrollback. Once rows went there, a hidden cursor waits on the view's
    // last row, so that what the terminal shows after a quick series of
    // sizes does not depend on the sizes it passed through.
    if (!noticeShown_ && !frame.cursorVisible && scrolledBack_ > 0)
        placeCursor(out, viewRows(), 1);
    else if (!noticeShown_)
        placeCursor(out, terminalRowOf(frame.cursorRow), terminalColumnOf(frame.cursorColumn));
    if (!frame.cursorVisible || noticeShown_) {
        if (cursorShown_) out += hideCursor;
        cursorShown_ = false;
        return;
    }
    if (!cursorShown_) out += showCursorNow;
    cursorShown_ = true;
}

void Presenter::record(const ScreenFrame& frame) {
    if (frame.cells.data() != lastCells_.data()) lastCells_.assign(frame.cells.begin(), frame.cells.end());
    last_ = frame;
    last_.cells = lastCells_;
    last_.cleared = false;
    last_.scrolls = 0;
    last_.scrolledOff = {};
    hasLast_ = true;
}

std::string Presenter::update(const ScreenFrame& frame) {
    if (frame.columns != columns_) {
        columns_ = frame.columns;
        shown_.assign(static_cast<std::size_t>(trackedRows() * frame.columns), Cell{});
        known_ = false;
    }
    std::string drawing;
    if (!tooNarrow())
        drawFrame(drawing, frame);
    else if (!known_ || !noticeShown_)
        drawNotice(drawing);
    record(frame);

    std::string out;
    // A shown cursor would wander over the cells being drawn.
    if (!drawing.empty() && cursorShown_) {
        out += hideCursor;
        cursorShown_ = false;
    }
    out += drawing;
    showCursor(out, frame);
    return out;
}

void Presenter::resize(int terminalColumns, int terminalRows) {
    terminalColumns_ = std::max(1, terminalColumns);
    terminalRows_ = std::max(1, terminalRows);
    known_ = false;
    cursorShown_ = true;
}

// Whether no row the terminal shows holds anything beyond `columns`: a
// terminal that gets narrower then keeps its rows as they are (one that
// reflows long rows splits them).
bool Presenter::rowsFit(int columns) const noexcept {
    for (std::size_t at = 0; at < shown_.size(); at += static_cast<std::size_t>(columns_))
        if (!blankRow(shown_.data() + at + columns, columns_ - columns)) return false;
    return true;
}

void Presenter::terminalResized(int terminalColumns, int terminalRows) {
    const int columns = std::max(1, terminalColumns);
    const int rows = std::max(1, terminalRows);
    if (!known_ || noticeShown_ || cursorRow_ < 1 || columns < narrowestTerminal ||
        !rowsFit(std::min(columns, columns_))) {
        resize(columns, rows);
        return;
    }
    const int oldRows = terminalRows_;
    // Terminal rows move up (rows into the scrollback) or down (rows back from it).
    int shift = 0;
    if (rows < oldRows)
        shift = std::max(0, (oldRows - rows) - (oldRows - cursorRow_));
    else
        shift = -std::min(scrolledBack_, rows - oldRows);
    if (shift > 0) tookIntoScrollback(shift);
    const std::vector<Cell> old = std::exchange(shown_, {});
    const int oldTracked = static_cast<int>(old.size()) / columns_;
    terminalColumns_ = columns;
    terminalRows_ = rows;
    shown_.assign(static_cast<std::size_t>(trackedRows() * columns_), Cell{});
    for (int row = 1; row <= trackedRows(); ++row) {
        const int from = row + shift;
        Cell* to = shown_.data() + static_cast<std::size_t>((row - 1) * columns_);
        if (from < 1)
            broughtBack(-from, columns, to);
        else if (from > oldRows)
            std::fill(to, to + columns_, unknownCell);
        else if (from <= oldTracked)
            std::copy_n(old.data() + static_cast<std::size_t>((from - 1) * columns_), columns_, to);
    }
    // The terminal may have taken the last bytes at another size than they
    // were made for (it tells a new size some time after it took it): the
    // rows it kept are drawn again, in place, unless they were fed from the
    // last row, which comes out the same at any size.
    if (!bottom_) std::fill(shown_.begin(), shown_.end(), unknownCell);
    viewTop_ += shift;
    if (shift < 0) {
        scrolledBack_ += shift;
        const auto pulled = static_cast<std::size_t>(-shift * columns_);
        scrollback_.resize(scrollback_.size() - std::min(pulled, scrollback_.size()));
    }
    cursorRow_ = std::clamp(cursorRow_ - shift, 1, rows);
}

std::string Presenter::repaint() {
    if (!hasLast_) return {};
    const std::vector<Cell> cells = lastCells_;
    ScreenFrame frame = last_;
    frame.cells = cells;
    return update(frame);
}

std::string Presenter::handBack() const {
    if (!hasLast_) return {};
    std::string out = "\x1b[r\x1b[0m\x1b[";
    const bool notice = noticeShown_ && known_;
    const int row = notice ? std::min(noticeRows_ + 1, terminalRows_) : terminalRowOf(last_.cursorRow);
    const int column = notice ? 1 : terminalColumnOf(last_.cursorColumn);
    appendNumber(out, addressedRow(row));
    out += ';';
    appendNumber(out, column);
    out += 'H';
    out += showCursorNow;
    return out;
}

std::string Presenter::linesInPlaceOfNotice() const {
    if (!hasLast_ || !noticeShown_ || !known_) return {};
    std::string out = "\x1b[r\x1b[0m";
    for (int row = 1; row <= noticeRows_; ++row) {
        out += "\x1b[";
        appendNumber(out, row);
        out += ";1H\x1b[2K";
    }
    out += "\x1b[H";
    for (const char c : screenText(last_)) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out + showCursorNow;
}

std::string Presenter::freshRow() const {
    if (!hasLast_ || (noticeShown_ && known_)) return {};
    return terminalColumnOf(last_.cursorColumn) > 1 ? "\r\n" : "";
}

std::string Presenter::endOfRun(const ScreenFrame& frame, Prompt prompt) {
    std::string bytes = update(frame);  // before handBack, which starts from it
    const std::string lines = linesInPlaceOfNotice();
    if (!lines.empty()) return bytes + lines;
    bytes += handBack();
    if (prompt == Prompt::atCursor) bytes += freshRow();
    return bytes;
}

}  // namespace flightplan::terminal
