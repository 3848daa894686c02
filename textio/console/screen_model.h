#pragma once
// The console's screen as data: 25 rows of cells, the text window of rows 1
// to 24, the cursor and the pending wrap, and what the display has not yet
// been told (a clear, the window scrolls and the rows they took away).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/display.h"

namespace flightplan {

class ScreenModel {
public:
    static constexpr int rows = 25;
    static constexpr int windowRows = 24;

    explicit ScreenModel(int columns = 80);

    void clear();
    void put(std::string_view text);    // no fit rule
    void write(std::string_view text);  // the fit rule, then put
    void endLine();
    void cursorBack();
    void scrollWindow();

    int columns() const noexcept { return columns_; }
    int cursorRow() const noexcept { return cursorRow_; }
    int cursorColumn() const noexcept { return cursorColumn_; }
    bool wrapPending() const noexcept { return wrapPending_; }
    terminal::Cell cellAt(int row, int column) const noexcept {
        return cells_[static_cast<std::size_t>((row - 1) * columns_ + (column - 1))];
    }
    std::string rowText(int row) const;
    // Rows the window scrolled away since the last frame was taken.
    std::size_t scrolledOffRows() const noexcept { return scrolledOff_.size() / static_cast<std::size_t>(columns_); }

    // The frame for a display; takeFrame also forgets the clear and scrolls
    // (the frame's rows that left stay valid until the next takeFrame).
    terminal::ScreenFrame frame(bool cursorVisible) const noexcept;
    terminal::ScreenFrame takeFrame(bool cursorVisible) noexcept;

private:
    void putByte(std::uint8_t byte, bool moreFollow);

    int columns_;
    std::vector<terminal::Cell> cells_;
    int cursorRow_ = 1;
    int cursorColumn_ = 1;
    bool wrapPending_ = false;
    bool cleared_ = false;
    int scrolls_ = 0;
    std::vector<terminal::Cell> scrolledOff_;  // since the last frame was taken
    std::vector<terminal::Cell> takenOff_;     // those of the frame last taken
};

}  // namespace flightplan
