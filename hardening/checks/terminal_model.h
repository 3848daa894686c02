#pragma once
// A small model of a VT-style terminal: enough of xterm's behaviour for the
// bytes the presenter sends (printing with the deferred wrap at the last
// column, line feed with scroll margins, cursor positioning, erase, scroll
// region, cursor visibility, SGR reset). Anything else it is sent is counted
// as unknown, so a presenter that starts relying on more is noticed.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace flightplan::hardening {

class TerminalModel {
public:
    TerminalModel(int columns, int rows);

    void feed(std::string_view bytes);
    // A new size; every cell then holds `filler`, so only what is drawn
    // afterwards can match.
    void resize(int columns, int rows, char32_t filler);
    // A new size that keeps what is shown, as terminals do: fewer rows drop
    // those below the cursor, then move rows off the top into the
    // scrollback; more rows bring back rows from the scrollback (those that
    // went there since the screen was last erased whole), then blank rows.
    void resizeKeeping(int columns, int rows);

    char32_t at(int row, int column) const {
        return cells_[static_cast<std::size_t>((row - 1) * columns_ + (column - 1))];
    }
    int columns() const noexcept { return columns_; }
    int rows() const noexcept { return rows_; }
    int cursorRow() const noexcept { return row_; }
    int cursorColumn() const noexcept { return column_; }
    bool cursorVisible() const noexcept { return cursorVisible_; }
    int marginTop() const noexcept { return top_; }
    int marginBottom() const noexcept { return bottom_; }
    bool attributesNormal() const noexcept { return attributesNormal_; }
    // The first byte sequence the model does not know, empty if none.
    const std::string& unknown() const noexcept { return unknown_; }

private:
    enum class State { ground, escape, csi, utf8 };

    char32_t& cell(int row, int column) {
        return cells_[static_cast<std::size_t>((row - 1) * columns_ + (column - 1))];
    }
    void print(char32_t character);
    void lineFeed();
    void scrollUp(int top, int bottom);
    void csi(char final);
    void erase(int fromRow, int fromColumn, int toRow, int toColumn);
    int parameter(std::size_t index, int fallback) const;
    void noteUnknown(std::string_view what);

    int columns_;
    int rows_;
    std::vector<char32_t> cells_;
    std::vector<std::vector<char32_t>> scrollback_;  // rows that left the top, oldest first
    int pullable_ = 0;                               // of those, rows a taller screen brings back
    int row_ = 1;
    int column_ = 1;
    bool wrapNext_ = false;
    bool cursorVisible_ = true;
    bool attributesNormal_ = true;
    int top_ = 1;
    int bottom_;
    State state_ = State::ground;
    std::string sequence_;
    std::vector<int> parameters_;
    bool privateMarker_ = false;
    char32_t utf8_ = 0;
    int utf8Missing_ = 0;
    std::string unknown_;
};

}  // namespace flightplan::hardening
