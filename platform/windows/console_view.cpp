/*
 * Brings output to a console screen buffer along two paths. Text arrives as UTF-8, is widened to
 * UTF-16 and goes out through WriteConsoleW, either directly or, when the constructor made a
 * PassingOn, cut into framed pieces. Cell pictures bypass the text path and are copied into the
 * visible window. The window's rectangle is cached by the constructor and by window(), so
 * drawCells follows a resize or a scroll only after window() has been called again.
 */
#include "platform/windows/console_view.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/windows/sequence_pieces.h"

namespace flightplan::platform {

namespace {

// The edges are inclusive, so a window from column 0 to 79 is 80 wide.
int widthOf(const SMALL_RECT& window) { return window.Right - window.Left + 1; }
int heightOf(const SMALL_RECT& window) { return window.Bottom - window.Top + 1; }

std::wstring utf16(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int size = static_cast<int>(utf8.size());
    // The first call only measures and the second fills. With no flags set, malformed bytes become
    // replacement characters instead of failing the call.
    std::wstring wide(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

bool writeWhole(HANDLE console, std::wstring_view wide) {
    while (!wide.empty()) {
        DWORD written = 0;
        // A long text goes out in parts, 20000 units as 8192, 8192 and 3616 when each call takes
        // all it is given. A call that succeeds but writes nothing counts as a failure, or the
        // loop would not end.
        const DWORD size = static_cast<DWORD>(std::min<std::size_t>(wide.size(), 8192));
        if (!WriteConsoleW(console, wide.data(), size, &written, nullptr) || written == 0) return false;
        wide.remove_prefix(written);
    }
    return true;
}

}  // namespace

// To a console that passes the sequences on (sequence_pieces.h): each piece
// written from the buffer's top left corner, where the console's cursor is
// put before it. The console hands that move on to its terminal too, so the
// terminal's cursor is saved after each piece and restored before the next.
class ConsoleView::PassingOn {
public:
    explicit PassingOn(HANDLE console) : console_(console) {
        // The console shows its own cursor after each write unless it is hidden.
        if (!GetConsoleCursorInfo(console_, &savedCursor_)) savedCursor_ = CONSOLE_CURSOR_INFO{25, TRUE};
        // Only the visibility differs; the size stays, and the destructor puts the whole saved
        // state back.
        CONSOLE_CURSOR_INFO hidden = savedCursor_;
        hidden.bVisible = FALSE;
        SetConsoleCursorInfo(console_, &hidden);
    }
    ~PassingOn() { SetConsoleCursorInfo(console_, &savedCursor_); }
    PassingOn(const PassingOn&) = delete;
    PassingOn& operator=(const PassingOn&) = delete;

    bool write(std::wstring_view wide) {
        CONSOLE_SCREEN_BUFFER_INFO info;
        if (!GetConsoleScreenBufferInfo(console_, &info)) return false;
        // At least 8, so that the unsigned subtraction below cannot wrap: 8 columns leave 8 - 1 -
        // 2 - 2 = 3 for a piece, 80 leave 75.
        const auto columns = static_cast<std::size_t>(std::max<SHORT>(info.dwSize.X, 8));
        // Short of the last column, with the restore and the save around it.
        const std::size_t room = columns - 1 - restore.size() - save.size();
        // The pieces are views into this string, so it has to outlive the loop. CR and LF become
        // escape sequences before the cutting, so their full length counts towards the room.
        const std::wstring text = keptAsText(wide);
        // The width is read anew for each write, while the column carries over from the write
        // before.
        column_.columns = static_cast<int>(columns);
        for (const std::wstring_view piece : sequencePieces(text, room, column_)) {
            SetConsoleCursorPosition(console_, COORD{0, 0});
            // The very first piece has no saved position to return to, so it goes out without the
            // restore.
            std::wstring framed = saved_ ? std::wstring(restore) : std::wstring();
            framed += piece;
            framed += save;
            if (!writeWhole(console_, framed)) return false;
            saved_ = true;
        }
        return true;
    }

private:
    static constexpr std::wstring_view save = L"\x1b\x37";     // ESC 7
    static constexpr std::wstring_view restore = L"\x1b\x38";  // ESC 8

    HANDLE console_;
    CONSOLE_CURSOR_INFO savedCursor_{};
    bool saved_ = false;
    PieceColumn column_;  // the terminal's, as the pieces left it
};

namespace {

// Without a usable answer the window is taken as 80 columns by 25 rows at the buffer's origin.
SMALL_RECT consoleWindow(HANDLE console) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(console, &info) || widthOf(info.srWindow) <= 0 || heightOf(info.srWindow) <= 0)
        return SMALL_RECT{0, 0, 79, 24};
    return info.srWindow;
}

}  // namespace

ConsoleView::ConsoleView(HANDLE console, ConsoleOutput output) : console_(console), window_(consoleWindow(console)) {
    // The cursor's size is what drawCells needs from this copy; it takes the visibility from each
    // picture.
    if (!GetConsoleCursorInfo(console_, &savedCursor_)) savedCursor_ = CONSOLE_CURSOR_INFO{25, TRUE};
    if (output == ConsoleOutput::passedOn) passingOn_ = std::make_unique<PassingOn>(console);
}

// Defined here, where PassingOn is a complete type, as unique_ptr needs to delete it. That
// deletion also brings back the cursor PassingOn hid.
ConsoleView::~ConsoleView() = default;

bool ConsoleView::write(std::string_view bytes) {
    if (bytes.empty()) return true;
    const std::wstring wide = utf16(bytes);
    return passingOn_ != nullptr ? passingOn_->write(wide) : writeWhole(console_, wide);
}

TerminalSize ConsoleView::window() {
    window_ = consoleWindow(console_);
    return {widthOf(window_), heightOf(window_)};
}

void ConsoleView::drawCells(const CellPicture& picture) {
    const int columns = std::min(picture.columns, widthOf(window_));
    const int rows = std::min(picture.rows, heightOf(window_));
    if (columns <= 0 || rows <= 0) return;
    cells_.resize(static_cast<std::size_t>(columns * rows));
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // The two arrays have different row lengths once the picture is clipped: with 80
            // columns shown in a window of 60, row 1 starts at 80 in the picture and at 60 in
            // cells_.
            const GlyphCell cell = picture.cells[static_cast<std::size_t>(row * picture.columns + column)];
            CHAR_INFO& out = cells_[static_cast<std::size_t>(row * columns + column)];
            out.Char.UnicodeChar = static_cast<wchar_t>(cell.glyph);
            out.Attributes = cell.attribute;  // the PC's and the console's attribute bits are the same
        }
    }
    // The window may lie anywhere in a larger buffer, so its corner is added; the -1 is for the
    // inclusive edges.
    SMALL_RECT region{window_.Left, window_.Top, static_cast<SHORT>(window_.Left + columns - 1),
                      static_cast<SHORT>(window_.Top + rows - 1)};
    WriteConsoleOutputW(console_, cells_.data(), COORD{static_cast<SHORT>(columns), static_cast<SHORT>(rows)},
                        COORD{0, 0}, &region);
    // The picture counts the cursor from 1, the buffer from 0. The limits are the window's and not
    // the clipped picture's, so the cursor may stand beside a smaller picture.
    const int column = std::clamp(picture.cursorColumn, 1, std::max(1, widthOf(window_)));
    const int row = std::clamp(picture.cursorRow, 1, std::max(1, heightOf(window_)));
    SetConsoleCursorPosition(console_, COORD{static_cast<SHORT>(window_.Left + column - 1),
                                             static_cast<SHORT>(window_.Top + row - 1)});
    CONSOLE_CURSOR_INFO cursor = savedCursor_;
    cursor.bVisible = picture.cursorVisible;
    SetConsoleCursorInfo(console_, &cursor);
}


}  // namespace flightplan::platform
