#pragma once
// A second, deliberately plain account of the console's screen rules (the
// grid, the 24-row window, the fit rule with its 16-bit sum, the pending wrap,
// cursorBack), written apart from the console so the two can be compared.
#include <cstdint>
#include <string_view>
#include <vector>

namespace flightplan::hardening {

struct ReferenceScreen {
    explicit ReferenceScreen(int columns);

    void clear();
    void put(std::string_view text);
    void write(std::string_view text);
    void endLine();
    void cursorBack();
    void scroll();
    void place(int row, int column);

    std::uint8_t& at(int cellRow, int cellColumn) {
        return cells[static_cast<std::size_t>((cellRow - 1) * columns + (cellColumn - 1))];
    }

    int columns;
    std::vector<std::uint8_t> cells;
    int row = 1;
    int column = 1;
    bool wrapPending = false;
    // Since the last frame was taken.
    bool cleared = false;
    int scrolls = 0;
};

}  // namespace flightplan::hardening
