/*
 * Drives a ScreenModel through text, line ends, steps back and clears, and checks where the cursor
 * ends and what the rows hold. Rows 1 to 24 form a window that scrolls, while row 25 stands still.
 * A text that fills row 24 leaves a wrap pending, and the scroll waits for the next call that
 * needs it. Scrolls, clears and rows that left gather until takeFrame hands them over, so what one
 * frame told is gone from the next.
 */
#include "textio/console/screen_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace flightplan {
namespace {

// Spaces written at a row's end and cells left blank look the same here; a test that must tell
// them apart has to compare rowText itself.
std::string trimmed(const ScreenModel& screen, int row) {
    std::string text = screen.rowText(row);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Rows and columns count from 1. While a wrap is pending the column is already 1 but the row is
// still the one just filled: {24, 1, true}.
struct Position {
    int row;
    int column;
    bool wrapPending;
};


// Failures are reported at these lines whichever case they come from, so why has to name the case.
void expectAt(const ScreenModel& s, Position expected, const std::string& why) {
    EXPECT_EQ(s.cursorRow(), expected.row) << why;
    EXPECT_EQ(s.cursorColumn(), expected.column) << why;
    EXPECT_EQ(s.wrapPending(), expected.wrapPending) << why;
}

// The row must be 24 at most, as further line ends scroll the window instead of moving down.
// Column 46 takes 45 dots; column 1 takes an empty put, which changes nothing.
ScreenModel clearedAt(int columns, int row, int column) {
    ScreenModel s(columns);
    s.clear();
    for (int r = 1; r < row; ++r) s.endLine();
    s.put(std::string(static_cast<std::size_t>(column - 1), '.'));
    return s;
}

// A text no longer than a row moves to the next row when column + length - 1 passes the last
// column: at column 46 of 80, 35 bytes end in column 80 and stay, 36 would end in column 81 and
// move. The 81 bytes are split instead, 35 on row 1 and 46 on row 2, which leaves the cursor in
// column 47.
TEST(ScreenModel, FitRule) {
    struct Case {
        int columns;
        int column;
        std::size_t length;
        Position after;
        int firstRow;  // where the text's first byte is: the text itself is never split
        int firstColumn;
    };
    const Case cases[] = {
        {80, 1, 80, {2, 1, false}, 1, 1},    // a whole row fits at column 1 and wraps
        {80, 46, 35, {2, 1, false}, 1, 46},  // ends exactly in column 80
        {80, 46, 34, {1, 80, false}, 1, 46},
        {80, 46, 36, {2, 37, false}, 2, 1},  // starts on the next row
        {80, 46, 80, {3, 1, false}, 2, 1},
        {80, 46, 81, {2, 47, false}, 1, 46},  // longer than a row: no line end, it wraps from column 46
        {80, 46, 0, {1, 46, false}, 0, 0},    // an empty text does nothing
        {40, 12, 30, {2, 31, false}, 2, 1},   // 40 columns: 12 + 30 - 1 > 40
        {40, 12, 29, {2, 1, false}, 1, 12},
    };
    for (const auto& c : cases) {
        ScreenModel s = clearedAt(c.columns, 1, c.column);
        s.write(std::string(c.length, 'x'));
        const std::string why = std::to_string(c.columns) + " columns, text of " + std::to_string(c.length) +
                                " at column " + std::to_string(c.column);
        expectAt(s, c.after, why);
        // The empty text has no first byte, its row and column being 0 in the table, so no cell is
        // asked for.
        if (c.length > 0) {
            EXPECT_EQ(s.cellAt(c.firstRow, c.firstColumn).character, 'x') << why;
            // A text that moved must leave the dots alone on row 1, with none of its own bytes
            // behind them.
            if (c.firstRow == 2) {
                EXPECT_EQ(trimmed(s, 1), std::string(static_cast<std::size_t>(c.column - 1), '.')) << why;
            }
        }
    }
}

// Above row 24 the wrap comes at once: the 80th byte already takes the cursor to row 2, and the
// line end goes on from there to row 3.
TEST(ScreenModel, FullRowThenLineEndLeavesEmptyRow) {
    ScreenModel s(80);
    s.clear();
    s.write(std::string(80, 'a'));
    s.endLine();
    expectAt(s, {3, 1, false}, "after 80 bytes and a line end");
    EXPECT_EQ(trimmed(s, 1), std::string(80, 'a'));
    EXPECT_EQ(trimmed(s, 2), "");
}

TEST(ScreenModel, ControlBytesAreGlyphs) {
    ScreenModel s(80);
    s.clear();
    // The length is given because the sixth byte is 0: without it the string would end after five
    // bytes.
    const std::string bytes{"\x07\x08\x09\x0a\x0d\x00\xf8", 7};
    s.put(bytes);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(s.cellAt(1, i + 1).character, static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(i)]));
    expectAt(s, {1, 8, false}, "each byte one cell");
}

TEST(ScreenModel, LineOnRow24ScrollsTheWindowOnly) {
    ScreenModel t(80);
    t.clear();
    // Put something on row 25 as only a start position there could.
    for (int row = 1; row <= 23; ++row) {
        t.write("row " + std::to_string(row));
        t.endLine();
    }
    t.write("row 24");
    const auto before25 = t.rowText(25);
    // Row 24 is the window's last, so this line end moves rows 2 to 24 up by one and the cursor
    // stays on row 24.
    t.endLine();
    expectAt(t, {24, 1, false}, "after ending row 24");
    EXPECT_EQ(trimmed(t, 1), "row 2");
    EXPECT_EQ(trimmed(t, 23), "row 24");
    EXPECT_EQ(trimmed(t, 24), "");
    EXPECT_EQ(t.rowText(25), before25);
    EXPECT_EQ(t.takeFrame(false).scrolls, 1);
}

TEST(ScreenModel, TextEndingInLastCellOfRow24DefersScroll) {
    ScreenModel s(80);
    s.clear();
    for (int row = 1; row <= 23; ++row) {
        s.write("r" + std::to_string(row));
        s.endLine();
    }
    s.write(std::string(80, 'z'));
    expectAt(s, {24, 1, true}, "wrap pending after column 80 of row 24");
    EXPECT_EQ(trimmed(s, 1), "r1");  // not yet scrolled
    s.endLine();                     // two scrolls: the pending one and the line end
    expectAt(s, {24, 1, false}, "after the line end");
    // The full row moved up twice, from 24 to 22, while r1 and r2 left the window.
    EXPECT_EQ(trimmed(s, 22), std::string(80, 'z'));
    EXPECT_EQ(trimmed(s, 23), "");
    EXPECT_EQ(trimmed(s, 1), "r3");
}

// Text settles a pending wrap with one scroll, which takes the full row to row 23. The empty write
// takes two, the pending one and its own line end, so that row stands on 22 and both rows checked
// are blank.
TEST(ScreenModel, WritesWhileWrapPending) {
    struct Case {
        std::string text;
        bool viaWrite;
        Position after;
        std::string row23;
        std::string row24;
    };
    const Case cases[] = {
        {"abc", true, {24, 4, false}, std::string(80, 'z'), "abc"},  // no extra line end before it
        {"abc", false, {24, 4, false}, std::string(80, 'z'), "abc"},
        {"", false, {24, 1, true}, "", std::string(80, 'z')},  // empty put: nothing happens
        {"", true, {24, 1, false}, "", ""},                    // empty write ends the line
    };
    for (const auto& c : cases) {
        ScreenModel s(80);
        s.clear();
        for (int row = 1; row <= 23; ++row) s.endLine();
        s.put(std::string(80, 'z'));
        // The cases say nothing unless the wrap is pending here, so the test stops if it is not.
        ASSERT_TRUE(s.wrapPending());
        if (c.viaWrite)
            s.write(c.text);
        else
            s.put(c.text);
        const std::string why = (c.viaWrite ? "write '" : "put '") + c.text + "'";
        expectAt(s, c.after, why);
        EXPECT_EQ(trimmed(s, 23), c.row23) << why;
        EXPECT_EQ(trimmed(s, 24), c.row24) << why;
    }
}

TEST(ScreenModel, LongTextOnRow24ScrollsAsItGoes) {
    ScreenModel s(40);
    s.clear();
    for (int row = 1; row <= 23; ++row) s.endLine();
    // Each full row leaves a wrap pending that the next byte settles: the first b moves the a row
    // to 23, and the c moves it to 22 and the b row to 23.
    s.put(std::string(40, 'a') + std::string(40, 'b') + "c");
    expectAt(s, {24, 2, false}, "81 bytes from row 24, 40 columns");
    EXPECT_EQ(trimmed(s, 22), std::string(40, 'a'));
    EXPECT_EQ(trimmed(s, 23), std::string(40, 'b'));
    EXPECT_EQ(trimmed(s, 24), "c");
}

TEST(ScreenModel, CursorBack) {
    struct Case {
        int columns;
        Position from;
        Position after;
    };
    const Case cases[] = {
        {80, {1, 1, false}, {1, 1, false}},   // stays at the top left
        {80, {3, 1, false}, {2, 80, false}},  // across a row start
        {40, {3, 1, false}, {2, 40, false}},  {80, {5, 9, false}, {5, 8, false}},
        {80, {24, 1, true}, {23, 80, false}},  // a pending wrap scrolls first
    };
    for (const auto& c : cases) {
        ScreenModel s(c.columns);
        s.clear();
        // A pending wrap exists only on row 24, so it takes 23 line ends and a full row to get
        // there. Stepping back then makes the scroll first and lands on the last cell of the full
        // row, now on row 23.
        if (c.from.wrapPending) {
            for (int row = 1; row <= 23; ++row) s.endLine();
            s.put(std::string(static_cast<std::size_t>(c.columns), 'q'));
        } else {
            for (int row = 1; row < c.from.row; ++row) s.endLine();
            s.put(std::string(static_cast<std::size_t>(c.from.column - 1), 'q'));
        }
        s.cursorBack();
        expectAt(s, c.after,
                 "back from row " + std::to_string(c.from.row) + " column " + std::to_string(c.from.column));
    }
}

TEST(ScreenModel, ClearBlanksEverythingIncludingRow25) {
    ScreenModel s(80);
    // 1930 bytes are more than the window's 24 rows of 80 hold (1920), so the clear also has
    // scrolls to forget: the frame below must tell none.
    s.put(std::string(24 * 80 + 10, '#'));
    s.clear();
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(trimmed(s, row), "") << row;
    expectAt(s, {1, 1, false}, "after clear");
    const auto frame = s.takeFrame(false);
    EXPECT_TRUE(frame.cleared);
    EXPECT_EQ(frame.scrolls, 0);
    EXPECT_FALSE(s.takeFrame(false).cleared);
}

// A display keeps the rows that left the window in its scrollback: the frame
// hands them over in the order they left, as they were, once.
TEST(ScreenModel, FrameHoldsTheRowsThatLeftTheWindow) {
    const auto rowsLeft = [](const terminal::ScreenFrame& frame) {
        std::vector<std::string> rows;
        // The rows lie end to end in scrolledOff, so the step of 40 must be the width of the model
        // below.
        for (std::size_t at = 0; at < frame.scrolledOff.size(); at += 40) {
            std::string text;
            for (std::size_t i = at; i < at + 40; ++i) text += static_cast<char>(frame.scrolledOff[i].character);
            // For a blank row find_last_not_of gives npos, and npos + 1 is 0, so the text becomes
            // empty.
            rows.push_back(text.substr(0, text.find_last_not_of(' ') + 1));
        }
        return rows;
    };
    ScreenModel s(40);
    // This row leaves the window with the 24th line end, but the clear comes before a frame is
    // taken, so it must not be among the rows handed over.
    s.put("gone before the clear");
    for (int line = 1; line <= 24; ++line) s.endLine();
    s.clear();
    for (int line = 1; line <= 26; ++line) {
        s.write("line " + std::to_string(line));
        s.endLine();
    }
    const auto frame = s.takeFrame(false);
    EXPECT_EQ(frame.scrolls, 3);
    EXPECT_EQ(rowsLeft(frame), (std::vector<std::string>{"line 1", "line 2", "line 3"}));
    s.endLine();
    EXPECT_EQ(rowsLeft(s.takeFrame(false)), std::vector<std::string>{"line 4"});
    EXPECT_TRUE(s.takeFrame(false).scrolledOff.empty());
}

}  // namespace
}  // namespace flightplan
