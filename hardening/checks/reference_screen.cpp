/*
 * Keeps a character grid and cursor as plain loops over cells. put is the base for writing: write
 * first decides whether the text needs a fresh row, then calls it, and put, endLine and cursorBack
 * settle a pending wrap through scroll before they touch the cursor. The cleared mark and scroll
 * count gather until the caller resets them.
 */
#include "hardening/checks/reference_screen.h"

#include <algorithm>

namespace flightplan::hardening {

namespace {
constexpr int windowBottom = 24;
constexpr int allRows = 25;
}  // namespace

ReferenceScreen::ReferenceScreen(int width) : columns(width), cells(static_cast<std::size_t>(allRows * width), 0x20) {}

void ReferenceScreen::clear() {
    std::fill(cells.begin(), cells.end(), std::uint8_t{0x20});
    row = 1;
    column = 1;
    wrapPending = false;
    cleared = true;
    scrolls = 0;
}

// Moves rows 2 to 24 up by one and blanks row 24; row 25 stays as it is.
void ReferenceScreen::scroll() {
    for (int r = 1; r < windowBottom; ++r)
        for (int c = 1; c <= columns; ++c) at(r, c) = at(r + 1, c);
    for (int c = 1; c <= columns; ++c) at(windowBottom, c) = 0x20;
    row = windowBottom;
    column = 1;
    wrapPending = false;
    ++scrolls;
}

void ReferenceScreen::put(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (wrapPending) scroll();
        at(row, column) = static_cast<std::uint8_t>(text[i]);
        ++column;
        if (column <= columns) continue;
        column = 1;
        if (row < windowBottom)
            ++row;
        else if (i + 1 < text.size())
            scroll();
        else
            wrapPending = true;
    }
}

void ReferenceScreen::write(std::string_view text) {
    // The fit rule as the console computes it: 16-bit unsigned, with the
    // column counted as 0 while a wrap is pending.
    const auto length = static_cast<std::uint16_t>(text.size() > 0xFFFF ? 0xFFFF : text.size());
    // With 40 columns and the cursor at 38, three characters end at 40 and stay, four end at 41
    // and go to the next row. An empty text during a pending wrap gives 0 + 0 - 1 = 65535, so
    // endLine runs and scrolls twice.
    const std::uint16_t at = wrapPending ? 0 : static_cast<std::uint16_t>(column);
    const auto last = static_cast<std::uint16_t>(at + length - 1);
    if (text.size() <= static_cast<std::size_t>(columns) && last > columns) endLine();
    put(text);
}

void ReferenceScreen::endLine() {
    if (wrapPending) scroll();
    column = 1;
    if (row < windowBottom)
        ++row;
    else
        scroll();
}

void ReferenceScreen::cursorBack() {
    // The scroll leaves the cursor at row 24, column 1, so the step back lands on the last cell of
    // row 23, where the character just written now stands.
    if (wrapPending) scroll();
    if (row == 1 && column == 1) return;
    if (--column == 0) {
        column = columns;
        --row;
    }
}

void ReferenceScreen::place(int r, int c) {
    row = r;
    column = c;
    wrapPending = false;
    if (row == allRows) endLine();
}

}  // namespace flightplan::hardening
