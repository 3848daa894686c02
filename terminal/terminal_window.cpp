#include "terminal/terminal_window.h"

#include <algorithm>
#include <utility>

#include "terminal/cp437.h"
#include "terminal/narrow_notice.h"

namespace flightplan::terminal {

namespace {

constexpr int consoleRows = 25;
constexpr int windowRows = 24;
// What the drawing relies on, whatever an earlier program left set: the
// scroll region whole, origin mode off, insert mode off, auto-wrap on, the
// ASCII character set in G0 and G0 in use. They are the terminal's defaults,
// so the shell finds them so after the run as well.
constexpr char takeModes[] = "\x1b[r\x1b[?6l\x1b[4l\x1b[?7h\x1b(B\x0f";
// Rows of the history whose cells are kept: as many as a taller terminal can
// bring back onto the console's rows (those further up only held rows that
// left the window).
constexpr int keptHistory = consoleRows;

bool blankRow(const Cell* cells, int columns) {
    return std::all_of(cells, cells + columns, [](const Cell& cell) { return cell == Cell{}; });
}

// A row of the text the terminal slides over: rows 1 to 25 are the frame's,
// 0 and above it the rows that left the window by the frame's last `scrolls`
// scrolls, newest first; null where not known.
const Cell* textRow(const ScreenFrame& frame, int row, int scrolls) {
    const auto width = static_cast<std::size_t>(frame.columns);
    if (row > frame.rows) return nullptr;
    if (row >= 1) return frame.cells.data() + static_cast<std::size_t>(row - 1) * width;
    const int left = frame.scrolls + row - 1;  // 0: the oldest that left
    if (row < 1 - scrolls || left < 0 || frame.scrolledOff.size() != static_cast<std::size_t>(frame.scrolls) * width)
        return nullptr;
    return frame.scrolledOff.data() + static_cast<std::size_t>(left) * width;
}

}  // namespace

TerminalWindow::TerminalWindow(int terminalColumns, int terminalRows)
    : picture_(pictureOf(std::max(1, terminalColumns), std::max(1, terminalRows), unknownCell)) {}

bool TerminalWindow::tooNarrow() const noexcept { return terminalColumns() < narrowestTerminal; }

int TerminalWindow::terminalRowOf(int consoleRow) const noexcept {
    return std::clamp(consoleRow - viewTop_ + 1, 1, terminalRows());
}

int TerminalWindow::terminalColumnOf(int consoleColumn) const noexcept {
    return std::clamp(consoleColumn - viewLeft_ + 1, 1, terminalColumns());
}

// The console's row as the terminal shows it: its columns from viewLeft_ on.
void TerminalWindow::cropped(const Cell* consoleRow, Cell* to) const {
    const int shown = std::clamp(consoleColumns_ - viewLeft_ + 1, 0, terminalColumns());
    std::copy_n(consoleRow + (viewLeft_ - 1), shown, to);
    std::fill(to + shown, to + terminalColumns(), Cell{});
}

TerminalWindow::Stage& TerminalWindow::push(std::vector<Stage>& stages, Stage& first, TerminalPicture next) {
    Stage stage = std::exchange(first, Stage{});
    picture_ = next;
    stage.next = std::move(next);
    stages.push_back(std::move(stage));
    return stages.back();
}

// The view follows the console cursor on a terminal of fewer rows than the
// console's: it moves as little as keeps the cursor's row on the terminal.
// A taller one shows the console's rows where they stand, rows that left
// the window above them, until the console's last row reaches its last.
int TerminalWindow::viewTopFor(const ScreenFrame& frame, int at) const noexcept {
    const int rows = terminalRows();
    if (rows >= consoleRows) return std::clamp(at, consoleRows + 1 - rows, 1);
    const int top = std::clamp(viewTop_, frame.cursorRow - rows + 1, frame.cursorRow);
    return std::clamp(top, 1, consoleRows - rows + 1);
}

// Likewise across the columns on a terminal narrower than the console (one
// made narrower during the run), so that what is typed and what was just
// written stay in view: the cursor, or at the start of an empty row the end
// of the row above it, the line just ended. The rows' starts show whenever
// that is among them.
int TerminalWindow::viewLeftFor(const ScreenFrame& frame) const noexcept {
    const int columns = terminalColumns();
    if (columns >= frame.columns) return 1;
    int column = frame.cursorColumn;
    const auto width = static_cast<std::size_t>(frame.columns);
    const Cell* row = frame.cells.data() + static_cast<std::size_t>(frame.cursorRow - 1) * width;
    if (column == 1 && frame.cursorRow > 1 && blankRow(row, frame.columns)) {
        const Cell* above = row - width;
        column = frame.columns + 1;
        while (column > 1 && above[column - 2] == Cell{}) --column;
    }
    if (column <= columns) return 1;
    const int left = std::clamp(viewLeft_, column - columns + 1, column);
    return std::clamp(left, 1, frame.columns - columns + 1);
}

// While the console writes on its window's last row (a plan being written:
// cursor hidden there once the window scrolled; shown there again at the
// end, the rows staying where they were fed), that row stands on the feed
// row. The console's row 25 is blank then, and below it.
bool TerminalWindow::followsBottom(const ScreenFrame& frame) const noexcept {
    if (frame.rows != consoleRows || frame.cursorRow != windowRows) return false;
    if (!fed_ && (frame.cursorVisible || frame.scrolls == 0)) return false;
    return blankRow(frame.cells.data() + static_cast<std::size_t>(windowRows * frame.columns), frame.columns);
}

// Scrolling the whole terminal moves the console's row 25 and the blank rows
// below it too: the same picture only while row 25 is blank.
bool TerminalWindow::scrollKeepsPicture(const ScreenFrame& frame) const noexcept {
    if (terminalRows() < consoleRows) return true;  // row 25 is not shown
    const Cell* wanted = frame.cells.data() + static_cast<std::size_t>(windowRows * frame.columns);
    const int shownRow = std::min(consoleRows - viewTop_ + 1, terminalRows());
    const Cell* shown = picture_.row(shownRow);
    // A row not known is drawn again wherever it goes.
    return blankRow(wanted, frame.columns) && (blankRow(shown, terminalColumns()) || *shown == unknownCell);
}

// The rows the frame's scrolls took off the console's window, oldest first:
// they wait behind the notice for the history.
void TerminalWindow::waitScrolledOff(const ScreenFrame& frame) {
    const auto width = static_cast<std::size_t>(frame.columns);
    if (frame.scrolledOff.size() != static_cast<std::size_t>(frame.scrolls) * width) return;
    for (int i = 0; i < frame.scrolls; ++i) {
        const auto row = frame.scrolledOff.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(i) * width);
        waiting_.emplace_back(row, row + static_cast<std::ptrdiff_t>(width));
    }
}

// The rows that leave the terminal's top as rows are fed from `feedRow`:
// its own rows above the feed row first, then those fed. The newest go into
// what the model keeps of the history.
void TerminalWindow::rowsLeaveTheTop(int leaving, int feedRow, const std::vector<Cell>& fed) {
    if (leaving <= 0) return;
    const auto width = static_cast<std::size_t>(terminalColumns());
    std::vector<Cell> left;
    const int from = std::max(0, leaving - keptHistory);
    for (int i = from; i < leaving; ++i) {
        const Cell* row =
            i < feedRow - 1 ? picture_.row(i + 1) : fed.data() + static_cast<std::size_t>(i - (feedRow - 1)) * width;
        left.insert(left.end(), row, row + width);
    }
    tookIntoHistory(left.data(), leaving - from);
    scrolledBack_ += from;
    keptRows_ = std::max(0, keptRows_ - from);
}

// The terminal's first rows leave its top, by line feeds or as it gets
// shorter: its history keeps them as they are shown.
void TerminalWindow::tookIntoHistory(const Cell* rows, int count) {
    if (count <= 0) return;
    scrolledBack_ += count;
    keptRows_ = std::max(0, keptRows_ - count);
    const int kept = std::min(count, keptHistory);
    const auto width = static_cast<std::ptrdiff_t>(terminalColumns());
    if (historyColumns_ != terminalColumns()) {
        // The rows kept so far at the width they went there, cut or widened
        // with blanks as the terminal's new width shows them.
        std::vector<Cell> widened;
        const std::size_t keptRows = history_.size() / static_cast<std::size_t>(historyColumns_);
        widened.reserve(keptRows * static_cast<std::size_t>(width));
        for (std::size_t row = 0; row < keptRows; ++row) {
            const Cell* from = history_.data() + row * static_cast<std::size_t>(historyColumns_);
            const int cut = std::min(historyColumns_, terminalColumns());
            widened.insert(widened.end(), from, from + cut);
            widened.insert(widened.end(), static_cast<std::size_t>(terminalColumns() - cut), Cell{});
        }
        history_ = std::move(widened);
        historyColumns_ = terminalColumns();
    }
    history_.insert(history_.end(), rows + (count - kept) * width, rows + count * width);
    // Only the newest are kept, the oldest dropped now and then.
    const auto most = static_cast<std::size_t>(keptHistory * width);
    if (history_.size() > 2 * most)
        history_.erase(history_.begin(), history_.end() - static_cast<std::ptrdiff_t>(most));
}

// A row the terminal brings back from its history, newest first (0), at its
// width: as it went there, cut at that width; not known when not kept.
void TerminalWindow::broughtBack(int newest, Cell* to) const {
    const auto width = static_cast<std::size_t>(historyColumns_);
    const std::size_t keptRows = history_.size() / width;
    const int columns = terminalColumns();
    if (static_cast<std::size_t>(newest) >= keptRows) {
        std::fill_n(to, columns, unknownCell);
        return;
    }
    const Cell* from = history_.data() + (keptRows - 1 - static_cast<std::size_t>(newest)) * width;
    const int cut = std::min(columns, historyColumns_);
    std::copy_n(from, cut, to);
    std::fill(to + cut, to + columns, Cell{});
}

// Brings the view from text row `at` down to `top` by line feeds on the
// terminal's last row, each row drawn as it is before it leaves the top, so
// the history gets it.
void TerminalWindow::scrollView(std::vector<Stage>& stages, Stage& first, const ScreenFrame& frame, int at, int top,
                                int scrolls) {
    const int rows = terminalRows();
    while (at < top) {
        const int step = std::min({top - at, windowRows, rows});
        TerminalPicture leaving = picture_;
        leaving.fromCursor = false;
        for (int row = 1; row <= step; ++row)
            if (const Cell* wanted = textRow(frame, at + row - 1, scrolls)) cropped(wanted, leaving.row(row));
        tookIntoHistory(leaving.cells.data(), step);
        leaving.cursorRow = 0;  // the feeds name the last row themselves
        leaving.cursorShown = false;
        push(stages, first, leaving);
        Stage feeding;
        feeding.feedRow = rows;
        feeding.feedCount = step;
        feeding.fed.assign(static_cast<std::size_t>(step * terminalColumns()), unknownCell);
        TerminalPicture fedOn = afterFeeds(picture_, feeding.feeds());
        first = std::move(feeding);
        push(stages, first, std::move(fedOn));
        at += step;
    }
}

// As a line printer feeds paper: the rows that come after the window's last
// row are each completed on the feed row, the cursor there, then fed up by a
// line feed (onto the blank row below it, or, on the terminal's last row,
// moving the top row into the history). The rows stand counted from the
// cursor, so nothing of it depends on the terminal's height: a terminal that
// changes its height keeps the cursor's row and the rows above it in their
// order, so bytes it takes at another size than they were made for still
// put each row into its history once, in order.
void TerminalWindow::feedOnFeedRow(std::vector<Stage>& stages, Stage& first, const ScreenFrame& frame, int at,
                                   int scrolls) {
    const int rows = terminalRows();
    const int feedRow = consoleRows - viewTop_;  // the window's last row before these scrolls
    if (feedRow < 1 || feedRow > rows || picture_.cursorRow < 1) {
        // Not where a feed row can be (a terminal of few rows whose view was
        // elsewhere, one not known): into place by number first.
        const int top = consoleRows - std::min(rows, windowRows);
        if (at < top) scrollView(stages, first, frame, at, top, scrolls);
        viewTop_ = top;
        return;
    }
    // Rows above it that changed since they were shown (only then is a row
    // above it written), and blank ones below it, before they move.
    TerminalPicture before = picture_;
    before.fromCursor = true;
    for (int row = 1; row <= rows; ++row) {
        if (row > feedRow)
            std::fill_n(before.row(row), terminalColumns(), Cell{});
        else if (const Cell* wanted = textRow(frame, at + row - 1, scrolls); wanted && row < feedRow)
            cropped(wanted, before.row(row));
    }
    before.cursorRow = feedRow;
    before.cursorColumn = 1;
    before.cursorShown = false;
    push(stages, first, before);
    // With the cursor shown (the end of a plan), the console's row 25 is in
    // view again on a terminal that has it: the window's last row fed too,
    // and the cursor goes back up onto it.
    const int rowBelow = frame.cursorVisible && rows >= consoleRows && feedRow + scrolls >= rows ? 1 : 0;
    const int count = scrolls + rowBelow;
    if (count == 0) return;

    Stage feeding;
    feeding.feedRow = feedRow;
    feeding.feedCount = count;
    const auto width = static_cast<std::size_t>(terminalColumns());
    feeding.fed.assign(static_cast<std::size_t>(count) * width, unknownCell);
    for (int i = 0; i < count; ++i)
        if (const Cell* wanted = textRow(frame, windowRows - scrolls + i, scrolls))
            cropped(wanted, feeding.fed.data() + static_cast<std::size_t>(i) * width);
    rowsLeaveTheTop(std::max(0, count - (rows - feedRow)), feedRow, feeding.fed);
    TerminalPicture fedOn = afterFeeds(picture_, feeding.feeds());
    first = std::move(feeding);
    push(stages, first, std::move(fedOn));
    viewTop_ = consoleRows - (std::min(rows, feedRow + count) - rowBelow);
}

// The terminal's rows as the view shows the frame, over what it shows now
// where the frame does not say (rows that left the window before).
TerminalPicture TerminalWindow::viewOf(const ScreenFrame& frame, int scrolls) const {
    TerminalPicture next = picture_;
    next.fromCursor = fed_;
    for (int row = 1; row <= terminalRows(); ++row) {
        const int text = viewTop_ + row - 1;
        if (text > frame.rows)
            std::fill_n(next.row(row), terminalColumns(), Cell{});
        else if (const Cell* wanted = textRow(frame, text, scrolls))
            cropped(wanted, next.row(row));
    }
    leaveKeptRows(next);
    return next;
}

void TerminalWindow::leaveKeptRows(TerminalPicture& picture) const {
    std::fill_n(picture.cells.begin(), std::min(keptRows_, picture.rows) * picture.columns, unknownCell);
}

void TerminalWindow::placeCursor(TerminalPicture& picture, const ScreenFrame& frame) const {
    picture.cursorShown = frame.cursorVisible;
    const int column = frame.cursorVisible ? terminalColumnOf(frame.cursorColumn) : 1;
    if (fed_) {
        picture.cursorRow = consoleRows - viewTop_;
        picture.cursorColumn = column;
    } else if (!frame.cursorVisible && scrolledBack_ > 0) {
        // A terminal that gets shorter keeps its cursor's row and drops the
        // rows below it first, and getting taller it brings rows back from
        // its history. Once rows went there, a hidden cursor waits on the
        // view's last row, so that what the terminal shows after a quick
        // series of sizes does not depend on the sizes it passed through.
        picture.cursorRow = std::min(consoleRows - viewTop_ + 1, terminalRows());
        picture.cursorColumn = 1;
    } else {
        picture.cursorRow = terminalRowOf(frame.cursorRow);
        picture.cursorColumn = terminalColumnOf(frame.cursorColumn);
    }
}

// In place of the console: the notice, every other row erased. The rows the
// terminal showed above the console's window, not yet in its history, and
// those that leave the window meanwhile wait for it to be wide enough.
void TerminalWindow::showNotice(std::vector<Stage>& stages, Stage& first, const ScreenFrame& frame) {
    const auto lines = narrowNotice(terminalColumns(), terminalRows());
    if (!noticeShown_) {
        // Below the rows the terminal keeps as its own where there is room,
        // else over the whole terminal.
        noticeTop_ = keptRows_ + 1;
        if (noticeTop_ + static_cast<int>(lines.size()) - 1 > terminalRows()) {
            noticeTop_ = 1;
            keptRows_ = 0;
        }
    }
    if (!noticeShown_ && started_ && keptRows_ == 0) {
        for (int row = 1; row <= terminalRows() && viewTop_ + row - 1 < 1; ++row) {
            if (picture_.row(row)[0] == unknownCell) continue;
            std::vector<Cell> waiting(static_cast<std::size_t>(consoleColumns_), Cell{});
            const int shown = std::min(terminalColumns(), consoleColumns_ - viewLeft_ + 1);
            std::copy_n(picture_.row(row), shown, waiting.begin() + (viewLeft_ - 1));
            waiting_.push_back(std::move(waiting));
        }
    }
    // A clear of the console while the notice is up clears nothing on the
    // terminal: its history brings rows back as before.
    waitScrolledOff(frame);
    TerminalPicture notice = pictureOf(terminalColumns(), terminalRows(), Cell{});
    notice.cursorRow = picture_.cursorRow;
    notice.cursorColumn = picture_.cursorColumn;
    notice.cursorShown = picture_.cursorShown;
    for (std::size_t i = 0; i < lines.size() && noticeTop_ + static_cast<int>(i) <= terminalRows(); ++i)
        for (std::size_t c = 0; c < lines[i].size(); ++c)
            notice.row(noticeTop_ + static_cast<int>(i))[c] = Cell{static_cast<std::uint8_t>(lines[i][c]), 7};
    leaveKeptRows(notice);
    notice.cursorShown = false;
    notice.cursorRow = std::min(noticeTop_ + static_cast<int>(lines.size()), terminalRows());  // hidden below it
    notice.cursorColumn = 1;
    noticeShown_ = true;
    noticeRows_ = static_cast<int>(lines.size());
    started_ = true;
    fed_ = false;
    if (noticeTop_ == 1) viewTop_ = 1;
    push(stages, first, std::move(notice));
}

// Wide enough again: the rows that waited, fed from the terminal's top as a
// line printer feeds them, and the console's after them; while rows are fed
// (a plan being written), the window's too, so that its last row stands on
// the feed row.
void TerminalWindow::feedWaitingRows(std::vector<Stage>& stages, Stage& first, const ScreenFrame& frame) {
    noticeShown_ = false;
    viewLeft_ = viewLeftFor(frame);
    if (!frame.cleared) waitScrolledOff(frame);
    // The notice's rows drawn over whole.
    std::fill(picture_.cells.begin(), picture_.cells.end(), unknownCell);
    const int top = std::min(noticeTop_, terminalRows());
    picture_.cursorShown = false;
    const bool feeding = !frame.cleared && followsBottom(frame);
    const auto width = static_cast<std::size_t>(terminalColumns());
    Stage stage = std::exchange(first, Stage{});
    stage.feedRow = top;
    const std::size_t count = waiting_.size() + (feeding ? windowRows - 1 : 0);
    stage.feedCount = static_cast<int>(count);
    stage.fed.assign(count * width, Cell{});
    for (std::size_t i = 0; i < waiting_.size(); ++i) cropped(waiting_[i].data(), stage.fed.data() + i * width);
    if (feeding)
        for (int row = 1; row < windowRows; ++row)
            cropped(frame.cells.data() + static_cast<std::size_t>((row - 1) * frame.columns),
                    stage.fed.data() + (waiting_.size() + static_cast<std::size_t>(row - 1)) * width);
    waiting_.clear();
    const int rows = terminalRows();
    rowsLeaveTheTop(std::max(0, static_cast<int>(count) - (rows - top)), top, stage.fed);
    TerminalPicture fedOn = afterFeeds(picture_, stage.feeds());
    first = std::move(stage);
    push(stages, first, std::move(fedOn));
    const int feedRow = std::min(rows, top + static_cast<int>(count));
    fed_ = feeding;
    // Below rows the terminal keeps, the console's rows stay where they were.
    if (top == 1) viewTop_ = feeding ? consoleRows - feedRow : 2 - feedRow;
}

std::vector<TerminalWindow::Stage> TerminalWindow::place(const ScreenFrame& frame) {
    std::vector<Stage> stages;
    Stage first;
    if (!modesTaken_) {
        first.setUp += takeModes;
        modesTaken_ = true;
    }
    if (frame.columns != consoleColumns_) {
        if (consoleColumns_ != 0) forget(terminalColumns(), terminalRows());
        consoleColumns_ = frame.columns;
    }
    if (tooNarrow()) {
        showNotice(stages, first, frame);
        return stages;
    }
    const bool wasNotice = noticeShown_;
    // The rows that left the window by this frame's scrolls and are still to be fed.
    const int scrolls = wasNotice && !frame.cleared ? 0 : frame.scrolls;
    if (wasNotice) feedWaitingRows(stages, first, frame);
    if (frame.cleared) {
        // The console's own clear, which the terminal's history may keep.
        first.clearFirst = true;
        historyKnown_ = true;
        picture_ = afterFeeds(picture_, first.feeds());
        scrolledBack_ = 0;
        history_.clear();
        viewTop_ = 1;
        fed_ = false;
        keptRows_ = 0;
    } else if (!started_ && blankRow(frame.cells.data(), static_cast<int>(frame.cells.size()))) {
        // Nothing to show yet: the terminal keeps what it shows until the
        // console's own clear, which follows.
        TerminalPicture unchanged = picture_;
        unchanged.cursorShown = frame.cursorVisible;
        unchanged.cursorRow = 0;
        push(stages, first, std::move(unchanged));
        return stages;
    }
    started_ = true;
    if (!wasNotice) viewLeft_ = viewLeftFor(frame);
    const int at = viewTop_ - scrolls;  // the text row on the terminal's first row
    const bool wasFed = fed_;
    fed_ = followsBottom(frame);
    if (fed_ && !(wasNotice && wasFed)) {
        feedOnFeedRow(stages, first, frame, at, scrolls);
    } else if (!fed_) {
        const int top = viewTopFor(frame, at);
        if (at < top && (wasFed || scrollKeepsPicture(frame))) scrollView(stages, first, frame, at, top, scrolls);
        viewTop_ = top;
    }
    TerminalPicture next = viewOf(frame, scrolls);
    placeCursor(next, frame);
    push(stages, first, std::move(next));
    return stages;
}

void TerminalWindow::forget(int terminalColumns, int terminalRows) {
    picture_ = pictureOf(std::max(1, terminalColumns), std::max(1, terminalRows), unknownCell);
    fed_ = false;
    viewTop_ = 1;
    keptRows_ = 0;
    noticeTop_ = 1;
    // What its history holds stays: with no clear, it still brings back rows
    // from there as it gets taller.
}

// Whether no row the terminal shows holds anything beyond `columns`: a
// terminal that gets narrower then keeps its rows as they are (one that
// reflows long rows splits them, and where it puts them is its own).
bool TerminalWindow::rowsFit(int columns) const noexcept {
    for (int row = 1; row <= terminalRows(); ++row)
        if (!blankRow(picture_.row(row) + columns, terminalColumns() - columns)) return false;
    return true;
}

void TerminalWindow::resized(int terminalColumns, int terminalRows) {
    const int columns = std::max(1, terminalColumns);
    const int rows = std::max(1, terminalRows);
    // Without its cursor's row, how many rows a new height moved into the
    // terminal's history is not known, nor so how many it brings back when it
    // gets taller (until the console's next clear).
    if (!started_ || picture_.cursorRow < 1 || (!historyKnown_ && rows > picture_.rows)) {
        if (rows != picture_.rows) historyKnown_ = false;
        forget(columns, rows);
        return;
    }
    const TerminalPicture old = picture_;
    const int oldRows = old.rows;
    // Narrower than a row it shows (or showing the notice): where the
    // terminal put its rows is its own; its history takes and gives rows
    // all the same.
    const bool reflowed = noticeShown_ || !rowsFit(std::min(columns, old.columns));
    // Terminal rows move up (rows into the history) or down (rows back from it).
    int shift = 0;
    if (rows < oldRows)
        shift = std::max(0, (oldRows - rows) - (oldRows - old.cursorRow));
    else
        shift = -std::min(scrolledBack_, rows - oldRows);
    if (shift > 0) tookIntoHistory(old.cells.data(), shift);
    picture_ = pictureOf(columns, rows, Cell{});
    picture_.cursorShown = old.cursorShown;
    for (int row = 1; row <= rows; ++row) {
        const int from = row + shift;
        if (from < 1) {
            broughtBack(-from, picture_.row(row));
        } else if (from > oldRows) {
            std::fill_n(picture_.row(row), columns, unknownCell);
        } else {
            const int cut = std::min(columns, old.columns);
            std::copy_n(old.row(from), cut, picture_.row(row));
        }
    }
    // The terminal may have taken the last bytes at another size than they
    // were made for (it tells a new size some time after it took it): the
    // rows it kept are drawn again, in place, unless they were fed, which
    // comes out the same at any size.
    if (!fed_ || reflowed) std::fill(picture_.cells.begin(), picture_.cells.end(), unknownCell);
    viewTop_ += shift;
    if (shift < 0) {
        scrolledBack_ += shift;
        const auto pulled = static_cast<std::size_t>(-shift * historyColumns_);
        history_.resize(history_.size() - std::min(pulled, history_.size()));
    }
    picture_.cursorRow = std::clamp(old.cursorRow - shift, 1, rows);
    // A cursor waiting to wrap, or past the new last column, is not where it was.
    if (old.cursorColumn > std::min(columns, old.columns))
        picture_.cursorColumn = 0;
    else
        picture_.cursorColumn = old.cursorColumn;
    if (reflowed) {
        fed_ = false;
        if (rows != oldRows) {
            // Where the rows went as well as how they were split is the
            // terminal's own: the console is drawn from its top again.
            viewTop_ = 1;
            keptRows_ = 0;
            noticeTop_ = 1;
        } else if (!noticeShown_) {
            // The rows above the cursor's row are the terminal's own from
            // here on, the others drawn again. The terminal keeps its
            // cursor on the row it was on.
            keptRows_ = picture_.cursorRow - 1;
        }
    }
    if (columns >= consoleColumns_) keptRows_ = 0;
}

std::vector<std::string> TerminalWindow::waitingRows() const {
    std::vector<std::string> rows;
    for (const auto& row : waiting_) {
        std::size_t end = row.size();
        while (end > 0 && isBlank(row[end - 1])) --end;
        std::string text;
        for (std::size_t c = 0; c < end; ++c) appendGlyph(text, row[c].character);
        rows.push_back(std::move(text));
    }
    return rows;
}

}  // namespace flightplan::terminal
