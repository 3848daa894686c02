#pragma once
// What the console hands to a display: its whole cell grid, its cursor, and
// what happened to the grid since the last frame (a clear, window scrolls and
// the rows they took away), so a terminal can be brought up to date with
// little output and keep the rows that left in its scrollback.
#include <cstdint>
#include <span>

namespace flightplan::terminal {

struct Cell {
    std::uint8_t character = 0x20;  // a code page 437 byte
    std::uint8_t attribute = 7;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// A cell that shows nothing: a blank, or 00h, which shows as one.
constexpr bool isBlank(Cell cell) noexcept { return cell.character == 0x20 || cell.character == 0x00; }

struct ScreenFrame {
    int columns = 80;
    int rows = 25;
    std::span<const Cell> cells;  // rows * columns, row by row
    int cursorRow = 1;            // 1-based; cursorRow 24, cursorColumn `columns` while a wrap is pending
    int cursorColumn = 1;
    bool cursorVisible = false;
    bool cleared = false;  // the screen was cleared since the last frame
    int scrolls = 0;       // window scrolls (rows 1 to rows-1) since the last frame, after any clear
    // The rows those scrolls took off the top of the window, oldest first, as
    // they were when they left: `scrolls` rows of `columns` cells, or none.
    std::span<const Cell> scrolledOff;
};

class Display {
public:
    // Brings the display up to date with the frame.
    virtual void show(const ScreenFrame& frame) = 0;
    // The last frame: shown, then the display is handed back as it was found.
    virtual void finish(const ScreenFrame& frame) = 0;

protected:
    ~Display() = default;
};

// A display that shows nothing, for runs without a terminal.
struct NoDisplay final : Display {
    void show(const ScreenFrame&) override {}
    void finish(const ScreenFrame&) override {}
};

}  // namespace flightplan::terminal
