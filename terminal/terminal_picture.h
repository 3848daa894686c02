#pragma once
// What a terminal shows, as far as it is known: its cells, and its cursor.
// The presenter's model of the terminal (terminal_window.h) says what it
// should show next; the renderer (renderer.h) turns one picture into the
// next.
#include <vector>

#include "terminal/display.h"

namespace flightplan::terminal {

// What a cell whose contents are not known holds (the console never holds
// this cell: black on black).
inline constexpr Cell unknownCell{0x00, 0x00};

struct TerminalPicture {
    int columns = 1;
    int rows = 1;
    std::vector<Cell> cells;  // rows * columns, row by row; unknownCell where not known
    // The cursor, where known (0: not known). A column past the last: the
    // last column was written and the cursor waits to wrap.
    int cursorRow = 0;
    int cursorColumn = 0;
    bool cursorShown = true;
    // Where the rows stand: by number from the terminal's top, or counted
    // from the cursor's row, for a terminal that may take the bytes at a
    // height it has not told yet (it keeps the cursor's row and the rows
    // above it in their order whatever its height).
    bool fromCursor = false;

    Cell* row(int number) noexcept { return cells.data() + static_cast<std::size_t>((number - 1) * columns); }
    const Cell* row(int number) const noexcept {
        return cells.data() + static_cast<std::size_t>((number - 1) * columns);
    }
};

// A picture of `columns` x `rows` cells of `cell`, cursor not known.
TerminalPicture pictureOf(int columns, int rows, Cell cell);

}  // namespace flightplan::terminal
