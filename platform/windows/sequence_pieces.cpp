#include "platform/windows/sequence_pieces.h"

#include <algorithm>

namespace flightplan::platform {

namespace {

constexpr wchar_t escape = 0x1B;

bool intermediate(wchar_t c) { return c >= 0x20 && c <= 0x2F; }

// The length of the sequence or character at `at`: a control sequence runs
// from ESC [ to its final byte, any other escape over its intermediate
// characters to its final one (ESC 7 is two characters, ESC ( B three).
std::size_t unitAt(std::wstring_view text, std::size_t at) {
    if (text[at] != escape || at + 1 == text.size()) return 1;
    std::size_t end = at + 1;
    if (text[end] == L'[') {
        ++end;
        while (end < text.size() && (text[end] < 0x40 || text[end] > 0x7E)) ++end;
    } else {
        while (end < text.size() && intermediate(text[end])) ++end;
    }
    return std::min(end + 1, text.size()) - at;
}

// The number a control sequence starts with, or 1 without one.
int firstNumber(std::wstring_view unit) {
    int number = 0;
    bool any = false;
    for (std::size_t i = 2; i < unit.size() && unit[i] >= L'0' && unit[i] <= L'9'; ++i) {
        number = number * 10 + (unit[i] - L'0');
        any = true;
    }
    return any && number > 0 ? number : 1;
}

// The column after a cursor position (ESC [ row ; column H), 1 without one.
int positionColumn(std::wstring_view unit) {
    const std::size_t semicolon = unit.find(L';');
    if (semicolon == std::wstring_view::npos) return 1;
    return firstNumber(L"\x1b[" + std::wstring(unit.substr(semicolon + 1)));
}

// The cursor's column after one unit. Characters advance it (past the last
// column: a wrap pending, taken by the next character); moves to a column set
// it; anything else leaves it.
int columnAfter(std::wstring_view unit, PieceColumn cursor) {
    const int columns = std::max(cursor.columns, 1);
    if (unit.size() == 1 && unit[0] >= 0x20 && unit[0] != 0x7F) return cursor.column > columns ? 2 : cursor.column + 1;
    if (unit == L"\r") return 1;
    if (unit.size() >= 3 && unit[0] == escape && unit[1] == L'[') {
        if (unit.back() == L'G') return std::min(firstNumber(unit), columns);
        if (unit.back() == L'H' || unit.back() == L'f') return std::min(positionColumn(unit), columns);
    }
    return cursor.column;
}

}  // namespace

std::wstring keptAsText(std::wstring_view text) {
    std::wstring out;
    out.reserve(text.size() + text.size() / 8);
    for (const wchar_t c : text) {
        if (c == L'\r')
            out += L"\x1b[G";
        else if (c == L'\n')
            out +=
                L"\x1b"
                L"D";
        else
            out += c;
    }
    return out;
}

std::vector<std::wstring_view> sequencePieces(std::wstring_view text, std::size_t room, PieceColumn& cursor) {
    std::vector<std::wstring_view> pieces;
    std::size_t at = 0;
    while (at < text.size()) {
        PieceColumn moving = cursor;
        std::size_t end = at;
        // The longest piece within the room, and the longest that ends with
        // no wrap pending, with the column after each.
        std::size_t settled = 0;
        PieceColumn settledCursor = cursor;
        do {
            const std::size_t unit = unitAt(text, end);
            moving.column = columnAfter(text.substr(end, unit), moving);
            end += unit;
            if (moving.column <= moving.columns) {
                settled = end;
                settledCursor = moving;
            }
        } while (end < text.size() && end + unitAt(text, end) - at <= room);
        if (end < text.size() && settled > at) {
            end = settled;
            moving = settledCursor;
        }
        pieces.push_back(text.substr(at, end - at));
        cursor = moving;
        at = end;
    }
    return pieces;
}

}  // namespace flightplan::platform
