// The renderer: a picture pair (and the rows fed between them) in, bytes out.
// Each case worked by hand from what a VT terminal does with the bytes.
#include "terminal/renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace flightplan::terminal {
namespace {

// Rows of text, '#' a cell not known, blanks after the text; the cursor
// where given (0: not known).
struct Shown {
    std::vector<std::string> rows;
    int cursorRow = 0;
    int cursorColumn = 0;
    bool cursorShown = false;
    bool fromCursor = false;
};

TerminalPicture pictureOf(int columns, const Shown& shown) {
    TerminalPicture picture = terminal::pictureOf(columns, static_cast<int>(shown.rows.size()), Cell{});
    for (int row = 1; row <= picture.rows; ++row) {
        const std::string& text = shown.rows[static_cast<std::size_t>(row - 1)];
        for (std::size_t c = 0; c < text.size(); ++c)
            picture.row(row)[c] = text[c] == '#' ? unknownCell : Cell{static_cast<std::uint8_t>(text[c]), 7};
        if (text == "#") std::fill_n(picture.row(row), columns, unknownCell);
    }
    picture.cursorRow = shown.cursorRow;
    picture.cursorColumn = shown.cursorColumn;
    picture.cursorShown = shown.cursorShown;
    picture.fromCursor = shown.fromCursor;
    return picture;
}

struct FramePair {
    const char* what;
    int columns;
    Shown last;
    Shown next;
    std::string bytes;
};

TEST(Renderer, AFramePairGivesTheBytesBetweenThem) {
    const FramePair cases[] = {
        {"nothing differs", 8, {{"ab", ""}, 1, 3}, {{"ab", ""}, 1, 3}, ""},
        {"a cell where the cursor is", 8, {{"ab", ""}, 1, 3}, {{"abx", ""}, 1, 4}, "x"},
        {"a row not known: its text, the rest erased",
         8,
         {{"#", "#"}, 0, 0, true},
         {{"ab", ""}, 1, 3, true},
         "\x1b[?25l\x1b[1;1Hab\x1b[K\x1b[2;1H\x1b[K\x1b[1;3H\x1b[?25h"},
        {"a short unchanged gap is sent again", 12, {{"abcdefghij"}, 1, 11}, {{"XbcYefghij"}, 1, 5}, "\x1b[1;1HXbcY"},
        {"a long one is jumped over",
         12,
         {{"abcdefghij", ""}, 1, 11},
         {{"XbcdefghYj", ""}, 2, 1},
         "\x1b[1;1HX\x1b[1;9HY\x1b[2;1H"},
        {"after the last column the cursor is moved to by number",
         3,
         {{"", ""}, 1, 1},
         {{"abc", ""}, 2, 1},
         "abc\x1b[2;1H"},
        {"counted from the cursor: up, then to the column",
         8,
         {{"", "", "ab"}, 3, 3, false, true},
         {{"", "", "ab"}, 1, 3, false, true},
         "\x1b[2A"},
        {"counted from the cursor: down and to the first column",
         8,
         {{"ab", "", "", ""}, 1, 3, false, true},
         {{"ab", "", "", ""}, 3, 1, false, true},
         "\x1b[2B\x1b[G"},
        {"counted from the cursor, the last row named past any height",
         8,
         {{"ab", "", ""}, 1, 3, false, true},
         {{"ab", "", ""}, 3, 1, false, true},
         "\x1b[999;1H"},
        {"the cursor shown again", 8, {{""}, 1, 1, false}, {{""}, 1, 1, true}, "\x1b[?25h"},
    };
    for (const auto& [what, columns, last, next, bytes] : cases)
        EXPECT_EQ(render(pictureOf(columns, last), {}, pictureOf(columns, next)), bytes) << what;
}

struct Feeding {
    const char* what;
    Shown last;
    int feedRow;
    std::vector<std::string> fed;
    std::string bytes;               // the feeds' bytes
    std::vector<std::string> after;  // the rows then
    int cursorRow;
};

// Rows fed as from a line printer: each completed on the feed row, then a
// line feed, which on the last row moves the rows up (the top one into the
// history), above it onto the blank row below.
TEST(Renderer, FedRowsAreCompletedThenLineFed) {
    const Feeding cases[] = {
        {"on the last row, named past any height",
         {{"aa", "b"}, 2, 2, false, true},
         2,
         {"bb"},
         "b\x1b[999;1H\n",
         {"bb", ""},
         2},
        {"two, the second from the blank row",
         {{"aa", "b"}, 2, 2, false, true},
         2,
         {"bb", "cc"},
         "b\x1b[999;1H\ncc\x1b[999;1H\n",
         {"cc", ""},
         2},
        {"above the last row: a line feed onto the blank row, onto the last row by its number",
         {{"aa", "", ""}, 1, 3, false, true},
         1,
         {"aa", "bb"},
         "\x1b[G\nbb\x1b[999;1H",
         {"aa", "bb", ""},
         3},
        {"by number: the last row named past any height",
         {{"aa", "bb"}, 1, 3},
         2,
         {"#"},
         "\x1b[999;1H\n",
         {"bb", ""},
         2},
    };
    for (const auto& c : cases) {
        const TerminalPicture last = pictureOf(4, c.last);
        std::vector<Cell> rows;
        for (const auto& text : c.fed) {
            const TerminalPicture row = pictureOf(4, {{text}});
            rows.insert(rows.end(), row.cells.begin(), row.cells.end());
        }
        const Feeds feeds{false, c.feedRow, static_cast<int>(c.fed.size()), rows};
        const TerminalPicture after = afterFeeds(last, feeds);
        TerminalPicture expected = pictureOf(4, {c.after, c.cursorRow, 1, false, c.last.fromCursor});
        EXPECT_EQ(after.cells, expected.cells) << c.what;
        EXPECT_EQ(after.cursorRow, c.cursorRow) << c.what;
        EXPECT_EQ(render(last, feeds, after), c.bytes) << c.what;
    }
}

// The console's own clear, and nothing else, clears the screen.
TEST(Renderer, OnlyAClearAskedForClearsTheScreen) {
    const TerminalPicture last = pictureOf(4, {{"ab", "cd"}, 2, 3});
    const TerminalPicture next = pictureOf(4, {{"x", ""}, 1, 2});
    EXPECT_EQ(render(last, {true, 0, 0, {}}, next), "\x1b[0m\x1b[H\x1b[2Jx");
    EXPECT_EQ(render(last, {}, next).find("\x1b[2J"), std::string::npos);
}

}  // namespace
}  // namespace flightplan::terminal
