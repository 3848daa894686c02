#include "terminal/renderer.h"

#include <algorithm>

#include "terminal/cp437.h"

namespace flightplan::terminal {

namespace {

// Unchanged cells shorter than this between two changes are sent again
// rather than jumped over: a cursor move costs about as much.
constexpr int shortGap = 6;
constexpr char hideCursor[] = "\x1b[?25l";
constexpr char showCursor[] = "\x1b[?25h";

void appendNumber(std::string& out, int value) { out += std::to_string(value); }

// The bytes of one frame as they go out, and the picture as they leave it.
class Pen {
public:
    Pen(std::string& out, TerminalPicture& now) : out_(out), now_(now) {}

    void moveTo(int row, int column);
    void draw(int row, const Cell* wanted);
    void feed(int& row, const Cell* fed);

private:
    void redraw(int row, const Cell* wanted);
    void moveFromCursor(int row, int column);

    std::string& out_;
    TerminalPicture& now_;
};

// Counted from the cursor's row: up or down, then to the column (a move of
// its own also ends a wrap the cursor waits for).
void Pen::moveFromCursor(int row, int column) {
    const int rows = row - now_.cursorRow;
    if (rows != 0) {
        out_ += "\x1b[";
        if (rows != 1 && rows != -1) appendNumber(out_, rows < 0 ? -rows : rows);
        out_ += rows < 0 ? 'A' : 'B';
    }
    if (column != now_.cursorColumn || now_.cursorColumn > now_.columns) {
        out_ += "\x1b[";
        if (column != 1) appendNumber(out_, column);
        out_ += 'G';
    }
}

void Pen::moveTo(int row, int column) {
    if (row == now_.cursorRow && column == now_.cursorColumn) return;
    if (now_.fromCursor && now_.cursorRow > 0 && row != now_.rows) {
        moveFromCursor(row, column);
    } else {
        // Counted from the cursor, the last row too is named past any height.
        out_ += "\x1b[";
        appendNumber(out_, now_.fromCursor && row == now_.rows ? 999 : row);
        out_ += ';';
        appendNumber(out_, column);
        out_ += 'H';
    }
    now_.cursorRow = row;
    now_.cursorColumn = column;
}

// A row whose cells are not known: its text, and the rest of it erased (not
// written with blanks, which a terminal would keep as text of the row).
void Pen::redraw(int row, const Cell* wanted) {
    int end = now_.columns;
    while (end > 0 && wanted[end - 1] == Cell{}) --end;
    moveTo(row, 1);
    for (int c = 1; c <= end; ++c) appendGlyph(out_, wanted[c - 1].character);
    if (end < now_.columns) out_ += "\x1b[K";
    std::copy_n(wanted, now_.columns, now_.row(row));
    now_.cursorColumn = end + 1;
    // Past the last column the cursor waits to wrap: counted from, its row
    // still holds; by number, it is moved to afresh.
    if (end >= now_.columns && !now_.fromCursor) now_.cursorRow = 0;
}

void Pen::draw(int row, const Cell* wanted) {
    if (wanted[0] == unknownCell) return;  // left as it stands
    Cell* shown = now_.row(row);
    if (shown[0] == unknownCell) {
        redraw(row, wanted);
        return;
    }
    const int width = now_.columns;
    int column = 1;
    while (column <= width) {
        if (shown[column - 1] == wanted[column - 1]) {
            ++column;
            continue;
        }
        // A run of changes, taking in short unchanged gaps.
        int end = column;
        for (int gap = 0, c = column; c <= width && gap < shortGap; ++c) {
            if (shown[c - 1] == wanted[c - 1]) {
                ++gap;
            } else {
                gap = 0;
                end = c;
            }
        }
        moveTo(row, column);
        for (int c = column; c <= end; ++c) {
            appendGlyph(out_, wanted[c - 1].character);
            shown[c - 1] = wanted[c - 1];
        }
        now_.cursorColumn = end + 1;
        if (end >= width && !now_.fromCursor) now_.cursorRow = 0;
        column = end + 1;
    }
}

// The row completed on the feed row, then a line feed there. The terminal's
// last row is named by a number past any height: a terminal tells a new
// size some time after it took it, and a line feed above its last row would
// move the cursor instead of taking a row into the history; a console that
// keeps its own buffer (wine's) scrolls on a line feed only after such a
// move. (Not a carriage return, which that console would turn into a move
// of its own.)
void Pen::feed(int& row, const Cell* fed) {
    draw(row, fed);
    if (row + 1 == now_.rows) {
        // Onto the blank last row below, by its number.
        moveTo(now_.rows, 1);
        now_.cursorRow = ++row;
        return;
    }
    if (row < now_.rows) {
        moveTo(row, 1);
    } else if (now_.cursorRow != now_.rows || now_.cursorColumn != 1) {
        out_ += "\x1b[999;1H";
        now_.cursorRow = now_.rows;
        now_.cursorColumn = 1;
    }
    out_ += '\n';
    if (row < now_.rows) {
        now_.cursorRow = ++row;
        return;
    }
    const auto width = static_cast<std::ptrdiff_t>(now_.columns);
    std::copy(now_.cells.begin() + width, now_.cells.end(), now_.cells.begin());
    std::fill(now_.cells.end() - width, now_.cells.end(), Cell{});
}

}  // namespace

TerminalPicture pictureOf(int columns, int rows, Cell cell) {
    TerminalPicture picture;
    picture.columns = columns;
    picture.rows = rows;
    picture.cells.assign(static_cast<std::size_t>(columns * rows), cell);
    return picture;
}

namespace {

// The console's own clear, attributes reset first so that the screen is
// cleared to the default colours.
void clear(std::string& out, TerminalPicture& now) {
    out += "\x1b[0m\x1b[H\x1b[2J";
    std::fill(now.cells.begin(), now.cells.end(), Cell{});
    now.cursorRow = 1;
    now.cursorColumn = 1;
}

// The clear and the feeds, from `now` on.
void drawFeeds(std::string& out, TerminalPicture& now, const Feeds& feeds) {
    if (feeds.clearFirst) clear(out, now);
    Pen pen(out, now);
    int row = feeds.row;
    for (int i = 0; i < feeds.count; ++i) pen.feed(row, feeds.rows.data() + static_cast<std::size_t>(i * now.columns));
}

}  // namespace

TerminalPicture afterFeeds(const TerminalPicture& last, const Feeds& feeds) {
    TerminalPicture now = last;
    std::string ignored;
    drawFeeds(ignored, now, feeds);
    return now;
}

std::string render(const TerminalPicture& last, const Feeds& feeds, const TerminalPicture& next) {
    TerminalPicture now = last;
    now.fromCursor = next.fromCursor;
    std::string drawing;
    drawFeeds(drawing, now, feeds);
    Pen pen(drawing, now);
    for (int r = 1; r <= now.rows; ++r) pen.draw(r, next.row(r));

    std::string out;
    // A shown cursor would wander over the cells being drawn.
    if (!drawing.empty() && now.cursorShown) {
        out += hideCursor;
        now.cursorShown = false;
    }
    out += drawing;
    if (next.cursorRow > 0) Pen(out, now).moveTo(next.cursorRow, next.cursorColumn);
    if (next.cursorShown != now.cursorShown) out += next.cursorShown ? showCursor : hideCursor;
    return out;
}

}  // namespace flightplan::terminal
