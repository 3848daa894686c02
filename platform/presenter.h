#pragma once
// Keeps a terminal showing the console's frames with little output: a copy of
// what the terminal shows, window scrolls sent as scrolls of the terminal's
// rows 1 to 24, then only the cells that still differ. Each call returns the
// bytes of one frame; the caller writes them in one go.
#include <string>
#include <vector>

#include "platform/display.h"

namespace flightplan::platform {

class Presenter {
public:
    Presenter(int terminalColumns, int terminalRows);

    std::string update(const ScreenFrame& frame);
    // The terminal's new size, or a terminal whose contents are not known any
    // more (the process continues after a stop): the next frame is drawn
    // from scratch.
    void resize(int terminalColumns, int terminalRows);
    // The last frame again.
    std::string repaint();
    // After the last frame: scroll region and attributes reset, cursor shown
    // at the console cursor, or at the start of the next row when the
    // console's cursor stands after text.
    std::string handBack() const;

private:
    void clearTerminal(std::string& out);
    void scrollTerminal(std::string& out, int scrolls);
    void drawChanges(std::string& out, const ScreenFrame& frame);
    void placeCursor(std::string& out, int row, int column);
    void showCursor(std::string& out, const ScreenFrame& frame);
    int visibleRows() const noexcept;
    int visibleColumns() const noexcept;
    Cell& shown(int row, int column) noexcept {
        return shown_[static_cast<std::size_t>((row - 1) * columns_ + (column - 1))];
    }

    int terminalColumns_;
    int terminalRows_;
    int columns_ = 0;
    bool known_ = false;  // whether shown_ is what the terminal shows
    std::vector<Cell> shown_;
    // The terminal's cursor, where known (0: unknown), and whether it shows.
    int cursorRow_ = 0;
    int cursorColumn_ = 0;
    bool cursorShown_ = true;
    // The last frame, to paint again.
    std::vector<Cell> lastCells_;
    ScreenFrame last_;
};

}  // namespace flightplan::platform
