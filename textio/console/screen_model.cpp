/*
 * Holds the screen's cells and a cursor counted from 1, and collects what the next frame must
 * report. write may first end the line, then put stores the bytes one by one. When the last byte
 * of a text fills the window's last cell, the scroll is put off as wrapPending_; the next byte,
 * line end or step back carries it out, while clear cancels it.
 */
#include "textio/console/screen_model.h"

#include <algorithm>

namespace flightplan {

namespace {

constexpr terminal::Cell blank{};

}  // namespace

ScreenModel::ScreenModel(int columns) : columns_(columns), cells_(static_cast<std::size_t>(rows * columns), blank) {}

void ScreenModel::clear() {
    std::fill(cells_.begin(), cells_.end(), blank);
    cursorRow_ = 1;
    cursorColumn_ = 1;
    wrapPending_ = false;
    cleared_ = true;
    scrolls_ = 0;
    scrolledOff_.clear();
}

void ScreenModel::scrollWindow() {
    const auto width = static_cast<std::size_t>(columns_);
    const auto window = static_cast<std::size_t>(windowRows) * width;
    // The top row has to be saved before the copy below overwrites it. Row 25 lies past the window
    // and does not move.
    scrolledOff_.insert(scrolledOff_.end(), cells_.begin(), cells_.begin() + static_cast<std::ptrdiff_t>(width));
    std::copy(cells_.begin() + static_cast<std::ptrdiff_t>(width), cells_.begin() + static_cast<std::ptrdiff_t>(window),
              cells_.begin());
    std::fill(cells_.begin() + static_cast<std::ptrdiff_t>(window - width),
              cells_.begin() + static_cast<std::ptrdiff_t>(window), blank);
    cursorRow_ = windowRows;
    cursorColumn_ = 1;
    wrapPending_ = false;
    ++scrolls_;
}

void ScreenModel::putByte(std::uint8_t byte, bool moreFollow) {
    if (wrapPending_) scrollWindow();
    cells_[static_cast<std::size_t>((cursorRow_ - 1) * columns_ + (cursorColumn_ - 1))] = {byte, 7};
    if (++cursorColumn_ <= columns_) return;
    cursorColumn_ = 1;
    // With 80 columns, a byte at row 24, column 80 scrolls at once if more text follows; otherwise
    // the full row stays in place until the next output.
    if (cursorRow_ < windowRows)
        ++cursorRow_;
    else if (moreFollow)
        scrollWindow();
    else
        wrapPending_ = true;
}

void ScreenModel::put(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) putByte(static_cast<std::uint8_t>(text[i]), i + 1 < text.size());
}

void ScreenModel::write(std::string_view text) {
    // While a wrap is pending the column counts as 0: any text fits, and the
    // pending scroll starts it on a fresh row. An empty text there ends the
    // line, as the 16-bit sum 0 + 0 - 1 says.
    const long length = static_cast<long>(text.size());
    const long column = wrapPending_ ? 0 : cursorColumn_;
    const bool fits = wrapPending_ ? length > 0 : column + length - 1 <= columns_;
    // From column 75 of 80, six bytes end in column 80 and fit, while seven start a new row. Text
    // longer than a whole row is not moved, as no row could hold it.
    if (length <= columns_ && !fits) endLine();
    put(text);
}

void ScreenModel::endLine() {
    // After a pending wrap this scroll is followed by a second one below, so the full row ends up
    // in row 22 with a blank row 23 under it.
    if (wrapPending_) scrollWindow();
    cursorColumn_ = 1;
    if (cursorRow_ < windowRows)
        ++cursorRow_;
    else
        scrollWindow();
}

void ScreenModel::cursorBack() {
    // The scroll puts the cursor at row 24, column 1, so the step back lands on row 23, column 80:
    // the cell filled last.
    if (wrapPending_) scrollWindow();
    if (cursorRow_ == 1 && cursorColumn_ == 1) return;
    if (--cursorColumn_ == 0) {
        cursorColumn_ = columns_;
        --cursorRow_;
    }
}

std::string ScreenModel::rowText(int row) const {
    std::string text;
    for (int column = 1; column <= columns_; ++column) text += static_cast<char>(cellAt(row, column).character);
    return text;
}

terminal::ScreenFrame ScreenModel::frame(bool cursorVisible) const noexcept {
    terminal::ScreenFrame frame;
    frame.columns = columns_;
    frame.rows = rows;
    frame.cells = cells_;
    // During a pending wrap the stored column is already 1, so the frame places the cursor on the
    // last filled cell instead.
    frame.cursorRow = wrapPending_ ? windowRows : cursorRow_;
    frame.cursorColumn = wrapPending_ ? columns_ : cursorColumn_;
    frame.cursorVisible = cursorVisible;
    frame.cleared = cleared_;
    frame.scrolls = scrolls_;
    frame.scrolledOff = scrolledOff_;
    return frame;
}

terminal::ScreenFrame ScreenModel::takeFrame(bool cursorVisible) noexcept {
    // The swap keeps the rows alive in takenOff_ while scrolledOff_ starts collecting anew. The
    // frame is built before the clear and the scroll count are reset, or it would lose them.
    takenOff_.swap(scrolledOff_);
    scrolledOff_.clear();
    auto result = frame(cursorVisible);
    result.scrolledOff = takenOff_;
    cleared_ = false;
    scrolls_ = 0;
    return result;
}

}  // namespace flightplan
