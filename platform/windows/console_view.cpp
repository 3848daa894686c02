#include "platform/windows/console_view.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/cp437.h"
#include "platform/windows/sequence_pieces.h"

namespace flightplan::platform {

namespace {

int widthOf(const SMALL_RECT& window) { return window.Right - window.Left + 1; }
int heightOf(const SMALL_RECT& window) { return window.Bottom - window.Top + 1; }

std::wstring utf16(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int size = static_cast<int>(utf8.size());
    std::wstring wide(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

bool writeWhole(HANDLE console, std::wstring_view wide) {
    while (!wide.empty()) {
        DWORD written = 0;
        const DWORD size = static_cast<DWORD>(std::min<std::size_t>(wide.size(), 8192));
        if (!WriteConsoleW(console, wide.data(), size, &written, nullptr) || written == 0) return false;
        wide.remove_prefix(written);
    }
    return true;
}

// To a console that passes the sequences on (sequence_pieces.h): each piece
// written from the buffer's top left corner, where the console's cursor is
// put before it. The console hands that move on to its terminal too, so the
// terminal's cursor is saved after each piece of text and restored before
// the next piece (a run of line feeds leaves it where it was).
class PassingOn {
public:
    explicit PassingOn(HANDLE console) : console_(console) {
        // The console shows its own cursor after each write unless it is hidden.
        if (!GetConsoleCursorInfo(console_, &savedCursor_)) savedCursor_ = CONSOLE_CURSOR_INFO{25, TRUE};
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
        const auto columns = static_cast<std::size_t>(std::max<SHORT>(info.dwSize.X, 8));
        const auto rows = static_cast<std::size_t>(std::max<SHORT>(info.dwSize.Y, 2));
        // Short of the last column, with the restore and the save around it.
        const std::size_t room = columns - 1 - restore.size() - save.size();
        for (const std::wstring_view piece : sequencePieces(wide, room, rows - 1)) {
            SetConsoleCursorPosition(console_, COORD{0, 0});
            std::wstring framed = saved_ ? std::wstring(restore) : std::wstring();
            framed += piece;
            const bool text = piece.front() != L'\n';
            if (text) framed += save;
            if (!writeWhole(console_, framed)) return false;
            saved_ = saved_ || text;
        }
        return true;
    }

private:
    static constexpr std::wstring_view save = L"\x1b\x37";     // ESC 7
    static constexpr std::wstring_view restore = L"\x1b\x38";  // ESC 8

    HANDLE console_;
    CONSOLE_CURSOR_INFO savedCursor_{};
    bool saved_ = false;
};

// The presenter's output, as on a terminal.
class SequenceView final : public ConsoleView {
public:
    SequenceView(HANDLE console, bool passedOn, Presenter& presenter)
        : console_(console), window_(consoleWindow(console)), presenter_(presenter) {
        // The presenter draws for this window from now on, knowing nothing of
        // what it shows; what the presenter keeps (the last frame) stays.
        presenter_.resize(widthOf(window_), heightOf(window_));
        if (passedOn) passingOn_ = std::make_unique<PassingOn>(console);
    }

    void show(const ScreenFrame& frame) override { send(presenter_.update(frame)); }
    // The command processor starts its prompt on a row of its own.
    void handBack(const ScreenFrame& frame) override {
        send(presenter_.endOfRun(frame, Presenter::Prompt::onItsOwnRow));
    }
    void resize() override {
        window_ = consoleWindow(console_);
        presenter_.resize(widthOf(window_), heightOf(window_));
        send(presenter_.repaint());
    }
    int columns() const noexcept override { return widthOf(window_); }

private:
    void send(std::string_view bytes) {
        // What the console did not take it does not show: draw it all anew next time.
        if (!bytes.empty() && !write(utf16(bytes))) presenter_.resize(widthOf(window_), heightOf(window_));
    }
    // Whether every character went out.
    bool write(std::wstring_view wide) {
        return passingOn_ != nullptr ? passingOn_->write(wide) : writeWhole(console_, wide);
    }

    HANDLE console_;
    SMALL_RECT window_;
    Presenter& presenter_;
    std::unique_ptr<PassingOn> passingOn_;
};

// The whole frame into the window's top rows at each change; the console
// itself brings its display up to date.
class CellView final : public ConsoleView {
public:
    CellView(HANDLE console, Presenter& presenter)
        : console_(console), window_(consoleWindow(console)), presenter_(presenter) {
        if (!GetConsoleCursorInfo(console_, &savedCursor_)) savedCursor_ = CONSOLE_CURSOR_INFO{25, TRUE};
    }

    void show(const ScreenFrame& frame) override {
        presenter_.record(frame);
        draw(frame);
        placeCursor(frame, frame.cursorVisible);
    }
    void handBack(const ScreenFrame& frame) override {
        presenter_.record(frame);
        draw(frame);
        placeCursor(frame, true);
    }
    void resize() override {
        window_ = consoleWindow(console_);
        if (const ScreenFrame* last = presenter_.lastFrame()) {
            draw(*last);
            placeCursor(*last, last->cursorVisible);
        }
    }
    int columns() const noexcept override { return widthOf(window_); }

private:
    void draw(const ScreenFrame& frame) {
        const int columns = std::min(frame.columns, widthOf(window_));
        const int rows = std::min(frame.rows, heightOf(window_));
        if (columns <= 0 || rows <= 0) return;
        cells_.resize(static_cast<std::size_t>(columns * rows));
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                const Cell cell = frame.cells[static_cast<std::size_t>(row * frame.columns + column)];
                CHAR_INFO& out = cells_[static_cast<std::size_t>(row * columns + column)];
                out.Char.UnicodeChar = static_cast<wchar_t>(cp437Glyphs[cell.character]);
                out.Attributes = cell.attribute;  // the PC's and the console's attribute bits are the same
            }
        }
        SMALL_RECT region{window_.Left, window_.Top, static_cast<SHORT>(window_.Left + columns - 1),
                          static_cast<SHORT>(window_.Top + rows - 1)};
        WriteConsoleOutputW(console_, cells_.data(), COORD{static_cast<SHORT>(columns), static_cast<SHORT>(rows)},
                            COORD{0, 0}, &region);
    }

    void placeCursor(const ScreenFrame& frame, bool visible) {
        const int column = std::clamp(frame.cursorColumn, 1, std::max(1, widthOf(window_)));
        const int row = std::clamp(frame.cursorRow, 1, std::max(1, heightOf(window_)));
        SetConsoleCursorPosition(console_, COORD{static_cast<SHORT>(window_.Left + column - 1),
                                                 static_cast<SHORT>(window_.Top + row - 1)});
        CONSOLE_CURSOR_INFO cursor = savedCursor_;
        cursor.bVisible = visible;
        SetConsoleCursorInfo(console_, &cursor);
    }

    HANDLE console_;
    SMALL_RECT window_;
    Presenter& presenter_;  // keeps the last frame, to draw again
    CONSOLE_CURSOR_INFO savedCursor_{};
    std::vector<CHAR_INFO> cells_;
};

}  // namespace

SMALL_RECT consoleWindow(HANDLE console) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(console, &info) || widthOf(info.srWindow) <= 0 || heightOf(info.srWindow) <= 0)
        return SMALL_RECT{0, 0, 79, 24};
    return info.srWindow;
}

std::unique_ptr<ConsoleView> makeConsoleView(HANDLE console, ConsoleOutput output, Presenter& presenter) {
    if (output != ConsoleOutput::cells)
        return std::make_unique<SequenceView>(console, output == ConsoleOutput::passedOn, presenter);
    return std::make_unique<CellView>(console, presenter);
}

}  // namespace flightplan::platform
