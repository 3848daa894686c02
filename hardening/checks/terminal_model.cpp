/*
 * Turns a byte stream into a grid of characters, a cursor and a few modes that a check can read
 * back. feed runs a state machine over the bytes: plain characters go to print, line feeds to
 * lineFeed, and a finished control sequence to csi, which reads the collected parameters. print
 * and lineFeed meet in scrollUp, which saves rows to the scrollback that resizeKeeping later draws
 * on. Input outside the known set is recorded by noteUnknown and parsing goes on.
 */
#include "hardening/checks/terminal_model.h"

#include <algorithm>

namespace flightplan::hardening {

TerminalModel::TerminalModel(int columns, int rows)
    : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns * rows), U' '), bottom_(rows) {}

// The cursor is pulled inside the new size and the scroll region opened to the whole screen. The
// scrollback and a half-read sequence are left as they were.
void TerminalModel::resize(int columns, int rows, char32_t filler) {
    columns_ = columns;
    rows_ = rows;
    cells_.assign(static_cast<std::size_t>(columns * rows), filler);
    row_ = std::min(row_, rows);
    column_ = std::min(column_, columns);
    wrapNext_ = false;
    top_ = 1;
    bottom_ = rows;
}

void TerminalModel::resizeKeeping(int newColumns, int newRows) {
    std::vector<std::vector<char32_t>> shown;
    for (int r = 1; r <= rows_; ++r) {
        std::vector<char32_t> line(static_cast<std::size_t>(newColumns), U' ');
        for (int c = 1; c <= std::min(columns_, newColumns); ++c) line[static_cast<std::size_t>(c - 1)] = cell(r, c);
        shown.push_back(std::move(line));
    }
    if (newRows < rows_) {
        // Going from 30 rows to 24 with the cursor on row 28, two rows below the cursor are
        // dropped, four go off the top and the cursor ends on row 24. With the cursor on row 20,
        // six are dropped and none pushed.
        const int dropped = std::min(rows_ - row_, rows_ - newRows);
        shown.resize(static_cast<std::size_t>(rows_ - dropped));
        const int pushed = static_cast<int>(shown.size()) - newRows;
        for (int i = 0; i < pushed; ++i) scrollback_.push_back(shown[static_cast<std::size_t>(i)]);
        shown.erase(shown.begin(), shown.begin() + pushed);
        pullable_ += pushed;
        row_ -= pushed;
    } else {
        // Growing from 24 rows to 30 with four rows to bring back pulls those four, moves the
        // cursor down four and adds two blank rows at the bottom.
        const int pulled = std::min({pullable_, newRows - rows_, static_cast<int>(scrollback_.size())});
        for (int i = 0; i < pulled; ++i) {
            std::vector<char32_t> line = scrollback_.back();
            scrollback_.pop_back();
            // A saved row has the width the screen had when it left, so it is cut or padded to
            // keep the grid rectangular.
            line.resize(static_cast<std::size_t>(newColumns), U' ');
            // The newest saved row goes in first and older ones above it, which restores their
            // order.
            shown.insert(shown.begin(), std::move(line));
        }
        pullable_ -= pulled;
        row_ += pulled;
        shown.resize(static_cast<std::size_t>(newRows),
                     std::vector<char32_t>(static_cast<std::size_t>(newColumns), U' '));
    }
    columns_ = newColumns;
    rows_ = newRows;
    cells_.clear();
    for (const auto& line : shown) cells_.insert(cells_.end(), line.begin(), line.end());
    row_ = std::clamp(row_, 1, rows_);
    column_ = std::min(column_, columns_);
    wrapNext_ = false;
    top_ = 1;
    bottom_ = rows_;
}

void TerminalModel::noteUnknown(std::string_view what) {
    // Only the first unknown sequence is kept, and an empty one becomes "?", since an empty string
    // means that nothing was unknown.
    if (unknown_.empty()) unknown_ = what.empty() ? std::string("?") : std::string(what);
}

// The parser state lives in members, so a sequence or character split between two calls is carried
// on by the second.
void TerminalModel::feed(std::string_view bytes) {
    for (const char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        switch (state_) {
        case State::ground:
            if (byte == 0x1B) {
                state_ = State::escape;
                sequence_.assign(1, c);
            } else if (byte == '\n') {
                lineFeed();
            } else if (byte == '\r') {
                column_ = 1;
                wrapNext_ = false;
            } else if (byte == 0x0F) {
                // Shift In: G0, the only set the model has.
            } else if (byte < 0x20 || byte == 0x7F) {
                noteUnknown(std::string(1, c));
            } else if (byte < 0x80) {
                print(byte);
            } else if (byte >= 0xC2 && byte <= 0xF4) {
                state_ = State::utf8;
                utf8Missing_ = byte < 0xE0 ? 1 : byte < 0xF0 ? 2 : 3;
                // Keeps the payload bits of the lead byte: five, four or three for one, two or
                // three bytes to come. E2 94 80 starts with 2, becomes 0x94 after the second byte
                // and 0x2500 after the third.
                utf8_ = byte & (0x3F >> utf8Missing_);
            } else {
                noteUnknown("bad UTF-8");
            }
            break;
        case State::utf8:
            if ((byte & 0xC0) != 0x80) {
                // The byte that broke the character is used up with it and not read again as
                // ground input.
                noteUnknown("bad UTF-8");
                state_ = State::ground;
                break;
            }
            utf8_ = (utf8_ << 6) | (byte & 0x3F);
            if (--utf8Missing_ == 0) {
                state_ = State::ground;
                print(utf8_);
            }
            break;
        case State::escape:
            sequence_ += c;
            if (c == '[') {
                state_ = State::csi;
                parameters_.clear();
                privateMarker_ = false;
            } else if (c == '(') {
                // G0 designated: only ASCII is known.
            } else if (sequence_ == "\x1b(B") {
                state_ = State::ground;
            } else {
                noteUnknown(sequence_);
                state_ = State::ground;
            }
            break;
        case State::csi:
            sequence_ += c;
            if (c >= '0' && c <= '9') {
                if (parameters_.empty()) parameters_.push_back(0);
                // The cap keeps a long run of digits from overflowing int; screen positions are
                // clamped later anyway.
                parameters_.back() = std::min(parameters_.back() * 10 + (c - '0'), 100000);
            } else if (c == ';') {
                // A separator with nothing before it stands for an omitted first value: ";5" gives
                // 0 and 5.
                if (parameters_.empty()) parameters_.push_back(0);
                parameters_.push_back(0);
            } else if (c == '?' && sequence_.size() == 3) {
                privateMarker_ = true;
            } else if (byte >= 0x40 && byte <= 0x7E) {
                state_ = State::ground;
                csi(c);
            } else {
                noteUnknown(sequence_);
                state_ = State::ground;
            }
            break;
        }
    }
}

// Zero counts as omitted, so a move by 0 moves by 1 and position 0;0 is the top left corner. Modes
// of J and K are read directly instead, because 0 is a mode there.
int TerminalModel::parameter(std::size_t index, int fallback) const {
    if (index >= parameters_.size() || parameters_[index] == 0) return fallback;
    return parameters_[index];
}

void TerminalModel::print(char32_t character) {
    // The wrap waits for the next character: after the last column is filled the cursor stays on
    // it, and a carriage return or cursor move in between cancels the wrap.
    if (wrapNext_) {
        column_ = 1;
        lineFeed();
    }
    cell(row_, column_) = character;
    if (column_ == columns_)
        wrapNext_ = true;
    else
        ++column_;
}

void TerminalModel::scrollUp(int top, int bottom) {
    // Only a scroll of the whole screen saves its top row, and it must do so before the shift
    // below overwrites that row. With a smaller region the row is lost.
    if (top == 1 && bottom == rows_) {
        scrollback_.emplace_back(cells_.begin(), cells_.begin() + columns_);
        ++pullable_;
    }
    for (int r = top; r < bottom; ++r)
        for (int c = 1; c <= columns_; ++c) cell(r, c) = cell(r + 1, c);
    for (int c = 1; c <= columns_; ++c) cell(bottom, c) = U' ';
}

void TerminalModel::lineFeed() {
    wrapNext_ = false;
    // Scrolling happens only on the region's last row. Below the region the cursor moves down and
    // stops at the screen's last row without scrolling; the column is kept throughout.
    if (row_ == bottom_)
        scrollUp(top_, bottom_);
    else if (row_ < rows_)
        ++row_;
}

// Both ends are included: the first row from its start column, the last up to its end column, and
// rows between in full. The cursor does not move.
void TerminalModel::erase(int fromRow, int fromColumn, int toRow, int toColumn) {
    for (int r = fromRow; r <= toRow; ++r)
        for (int c = (r == fromRow ? fromColumn : 1); c <= (r == toRow ? toColumn : columns_); ++c) cell(r, c) = U' ';
}

void TerminalModel::csi(char final) {
    if (privateMarker_) {
        if (parameters_.size() == 1 && parameters_[0] == 25 && (final == 'h' || final == 'l'))
            cursorVisible_ = final == 'h';
        else if (parameters_.size() == 1 &&
                 ((parameters_[0] == 6 && final == 'l') || (parameters_[0] == 7 && final == 'h')))
            ;  // origin mode off, auto-wrap on: how the model always is
        else
            noteUnknown(sequence_);
        return;
    }
    switch (final) {
    case 'l':
        // Insert mode off, as the model always is.
        if (parameters_.size() != 1 || parameters_[0] != 4) noteUnknown(sequence_);
        break;
    case 'H':
    case 'f':
        row_ = std::clamp(parameter(0, 1), 1, rows_);
        column_ = std::clamp(parameter(1, 1), 1, columns_);
        wrapNext_ = false;
        break;
    case 'J': {
        const int mode = parameters_.empty() ? 0 : parameters_[0];
        if (mode == 2 || mode == 3) {
            erase(1, 1, rows_, columns_);
            // The saved rows stay in the scrollback, but a later growth adds blank rows in their
            // place.
            pullable_ = 0;  // what an erase of the whole screen took is not brought back
        } else if (mode == 0)
            erase(row_, column_, rows_, columns_);
        else if (mode == 1)
            erase(1, 1, row_, column_);
        else
            noteUnknown(sequence_);
        break;
    }
    case 'K': {
        const int mode = parameters_.empty() ? 0 : parameters_[0];
        if (mode == 0)
            erase(row_, column_, row_, columns_);
        else if (mode == 1)
            erase(row_, 1, row_, column_);
        else if (mode == 2)
            erase(row_, 1, row_, columns_);
        else
            noteUnknown(sequence_);
        break;
    }
    case 'r': {
        const int top = parameter(0, 1);
        const int bottom = std::min(parameter(1, rows_), rows_);
        // A region needs at least two rows; a smaller one is ignored. An accepted one also sends
        // the cursor home, so the sender has to position it again before printing.
        if (top < bottom) {
            top_ = top;
            bottom_ = bottom;
            row_ = 1;
            column_ = 1;
            wrapNext_ = false;
        }
        break;
    }
    case 'm':
        if (parameters_.empty() || (parameters_.size() == 1 && parameters_[0] == 0))
            attributesNormal_ = true;
        else {
            // The flag stays false until a reset arrives, while the sequence itself is noted as
            // unknown for good.
            attributesNormal_ = false;
            noteUnknown(sequence_);
        }
        break;
    case 'A':
        // A cursor at or below the top margin stops there, one above it stops at row 1. With the
        // margin at 5, moving up 10 from row 8 ends on 5, from row 3 on 1.
        row_ = std::max(row_ - parameter(0, 1), row_ >= top_ ? top_ : 1);
        wrapNext_ = false;
        break;
    case 'B':
        // The mirror case: the bottom margin stops a cursor at or above it, the last row one below
        // it.
        row_ = std::min(row_ + parameter(0, 1), row_ <= bottom_ ? bottom_ : rows_);
        wrapNext_ = false;
        break;
    case 'C':
        column_ = std::min(column_ + parameter(0, 1), columns_);
        wrapNext_ = false;
        break;
    case 'D':
        column_ = std::max(column_ - parameter(0, 1), 1);
        wrapNext_ = false;
        break;
    case 'G':
        column_ = std::clamp(parameter(0, 1), 1, columns_);
        wrapNext_ = false;
        break;
    case 'd':
        row_ = std::clamp(parameter(0, 1), 1, rows_);
        wrapNext_ = false;
        break;
    default:
        noteUnknown(sequence_);
        break;
    }
}

}  // namespace flightplan::hardening
