/*
 * Turns a frame's cells into text, either the whole screen without its trailing blanks or what
 * stands before the cursor with its blanks kept.
 */
#include "terminal/screen_text.h"

#include <vector>

#include "terminal/cp437.h"

namespace flightplan::terminal {

std::string screenText(const ScreenFrame& frame) {
    std::vector<std::string> rows;
    std::size_t used = 0;
    for (int row = 0; row < frame.rows; ++row) {
        const Cell* cells = frame.cells.data() + row * frame.columns;
        int end = frame.columns;
        while (end > 0 && isBlank(cells[end - 1])) --end;
        std::string text;
        for (int column = 0; column < end; ++column) appendGlyph(text, cells[column].character);
        rows.push_back(std::move(text));
        // Blank rows count only when text follows: with text on rows 1 and 3 alone, used ends at 3
        // and row 2 goes out as an empty line.
        if (end > 0) used = rows.size();
    }
    std::string out;
    for (std::size_t i = 0; i < used; ++i) out += rows[i] + '\n';
    return out;
}

std::string textUpToCursor(const ScreenFrame& frame) {
    std::string text;
    for (int row = 1; row <= frame.cursorRow; ++row) {
        // The cursor's column counts from 1: at column 5, four cells are taken.
        const int end = row == frame.cursorRow ? frame.cursorColumn - 1 : frame.columns;
        const Cell* cells = frame.cells.data() + (row - 1) * frame.columns;
        for (int column = 0; column < end; ++column) appendGlyph(text, cells[column].character);
        if (row < frame.cursorRow) text += '\n';
    }
    return text;
}

}  // namespace flightplan::terminal
