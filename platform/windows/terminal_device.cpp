#include "platform/terminal_device.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <memory>
#include <string>
#include <utility>
#include <variant>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "platform/file_errors.h"
#include "platform/whole_writes.h"
#include "platform/windows/console_choice.h"
#include "platform/windows/console_keys.h"
#include "platform/windows/console_view.h"
#include "platform/windows/stream_keys.h"
#include "platform/windows/system_handle.h"
#include "platform/windows/termination.h"

namespace flightplan::platform {

namespace {

// The C library's streams (the usage, the version) give the same bytes as on
// Linux: no CR put before each LF.
const bool binaryStreams = [] {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    return true;
}();

bool isConsole(HANDLE handle) {
    DWORD mode;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

// Virtual-terminal output, with a line feed that only moves down, as on a
// terminal; the rest of the console's output modes stay.
constexpr DWORD displayModes = ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING;
// Without them, cells are written straight into the buffer; text (the plain
// lines that end a run on a window too narrow for the console, a line end)
// wraps at the window's edge, and each line feed starts a row.
DWORD cellModesFrom(DWORD modes) {
    modes &= ~static_cast<DWORD>(ENABLE_VIRTUAL_TERMINAL_PROCESSING | DISABLE_NEWLINE_AUTO_RETURN);
    return modes | ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT;
}

// Keys one by one, no echo, window resizes reported; Ctrl+C and Ctrl+Break
// still go to the control handler.
DWORD keyModesFrom(DWORD modes) {
    modes &=
        ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT | ENABLE_MOUSE_INPUT);
    return modes | ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT;
}

// The console's key events, as bytes (console_keys.h); a resize of the
// window noted for the device.
class ConsoleInput {
public:
    explicit ConsoleInput(HANDLE input) noexcept : input_(input) {}

    template <typename OnResize>
    BytesRead wait(std::optional<std::chrono::milliseconds> limit, OnResize onResize) {
        // An Esc handed over last is a key of its own: nothing of its sequence follows.
        if (std::exchange(escapeGiven_, false) && limit) return {BytesRead::Outcome::timedOut, {}};
        if (keys_.empty()) {
            const HANDLE waits[] = {input_, terminationEvent()};
            const DWORD woken =
                WaitForMultipleObjects(2, waits, FALSE, limit ? static_cast<DWORD>(limit->count()) : INFINITE);
            if (woken == WAIT_TIMEOUT) return {BytesRead::Outcome::timedOut, {}};
            if (woken != WAIT_OBJECT_0) return {};  // the end request: the key loop ends the run
            INPUT_RECORD records[32];
            DWORD count = 0;
            if (!ReadConsoleInputW(input_, records, 32, &count)) throw KeysUnreadable{};
            for (DWORD i = 0; i < count; ++i) {
                if (records[i].EventType == KEY_EVENT) keys_.add(records[i].Event.KeyEvent);
                if (records[i].EventType == WINDOW_BUFFER_SIZE_EVENT) onResize();
            }
        }
        bytes_ = keys_.take();
        escapeGiven_ = bytes_.ends_with('\x1b');
        return {BytesRead::Outcome::bytes, bytes_};
    }

private:
    HANDLE input_;
    ConsoleKeys keys_;
    std::string bytes_;
    bool escapeGiven_ = false;
};

// The process's console: its screen buffer (standard output, or the
// console's own output when standard output goes elsewhere) as sequences or
// as cells, keys from its input in raw modes, or from a stream.
class WindowsConsole final : public TerminalDevice {
public:
    WindowsConsole() {
        takeDisplay();
        takeKeys();
    }
    ~WindowsConsole() override { giveBack(); }

    TerminalOutput output() const noexcept override { return output_; }
    bool keysAsTyped() const noexcept override { return std::holds_alternative<ConsoleInput>(keys_); }
    bool echoesTypedLines() const noexcept override { return false; }
    bool standardOutputIsDisplay() const noexcept override { return stdoutIsDisplay_; }
    bool showsStandardError() const noexcept override { return showsStandardError_; }
    // The next output (a shell's prompt, its next command's) starts at the cursor.
    bool promptAtCursor() const noexcept override { return true; }
    TerminalSize size() const noexcept override { return size_; }

    TerminalChange takeChange() noexcept override {
        if (!resized_ || view_ == nullptr) return TerminalChange::none;
        resized_ = false;
        size_ = view_->window();
        // The console does not keep what a terminal keeps: the frame is drawn anew.
        return TerminalChange::contentsUnknown;
    }
    bool write(std::string_view bytes) override { return view_ != nullptr && view_->write(bytes); }
    void drawCells(const CellPicture& picture) override {
        if (view_ != nullptr) view_->drawCells(picture);
    }
    void frameShown(std::string_view) override {}
    BytesRead waitForBytes(std::optional<std::chrono::milliseconds> limit) override {
        if (auto* console = std::get_if<ConsoleInput>(&keys_)) return console->wait(limit, [this] { resized_ = true; });
        return std::get<StreamKeys>(keys_).wait(limit);
    }
    void lineEntered(std::string_view) override {}

    void holdChanges() noexcept override {}
    void giveBack() noexcept override {
        if (savedKeyModes_) SetConsoleMode(keysInput_, *savedKeyModes_);
        if (savedDisplayModes_) SetConsoleMode(display_, *savedDisplayModes_);
        savedKeyModes_.reset();
        savedDisplayModes_.reset();
        view_.reset();
        if (ownsDisplay_) CloseHandle(display_);
        ownsDisplay_ = false;
        display_ = nullptr;
    }
    std::string writeFinalScreen(std::string_view text) override {
        // Bytes exactly as they are: standard output is never in text mode here.
        const Handle out = handleOf(GetStdHandle(STD_OUTPUT_HANDLE));
        return out == Handle::none ? std::string(faultText(FileFault::badHandle))
                                   : platform::writeFinalScreen(out, text);
    }

private:
    void takeDisplay();
    void takeKeys();

    HANDLE display_ = nullptr;  // a console screen buffer, or null
    bool ownsDisplay_ = false;
    bool stdoutIsDisplay_ = false;
    bool showsStandardError_ = false;
    std::optional<DWORD> savedDisplayModes_;
    HANDLE keysInput_ = nullptr;
    std::optional<DWORD> savedKeyModes_;
    TerminalOutput output_ = TerminalOutput::none;
    TerminalSize size_;
    std::unique_ptr<ConsoleView> view_;
    bool resized_ = false;
    std::variant<std::monostate, ConsoleInput, StreamKeys> keys_;
};

void WindowsConsole::takeDisplay() {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (isConsole(out)) {
        display_ = out;
        stdoutIsDisplay_ = true;
    } else {
        const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                           nullptr, OPEN_EXISTING, 0, nullptr);
        if (!isConsole(console)) {
            if (console != INVALID_HANDLE_VALUE) CloseHandle(console);
            return;
        }
        display_ = console;
        ownsDisplay_ = true;
    }
    // Standard error on a console is seen with the console's screen.
    showsStandardError_ = isConsole(GetStdHandle(STD_ERROR_HANDLE));
    DWORD modes = 0;
    GetConsoleMode(display_, &modes);
    savedDisplayModes_ = modes;
    const ConsoleChoice choice = consoleChoiceFromValue(std::getenv("FLIGHTPLAN_CONSOLE"));
    const bool modesTaken = choice != ConsoleChoice::cells &&
                            (SetConsoleMode(display_, modes | displayModes | DISABLE_NEWLINE_AUTO_RETURN) ||
                             SetConsoleMode(display_, modes | displayModes));
    const ConsoleOutput output =
        consoleOutput(choice, modesTaken, [this] { return interpretsSequences(systemConsoleCalls(), display_); });
    if (output == ConsoleOutput::cells) SetConsoleMode(display_, cellModesFrom(modes));
    view_ = std::make_unique<ConsoleView>(display_, output);
    output_ = output == ConsoleOutput::cells ? TerminalOutput::cells : TerminalOutput::sequences;
    size_ = view_->window();
}

void WindowsConsole::takeKeys() {
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    DWORD modes = 0;
    if (isConsole(in) && GetConsoleMode(in, &modes) && SetConsoleMode(in, keyModesFrom(modes))) {
        // Keys typed ahead stay: they are the first keys of the first line.
        keysInput_ = in;
        savedKeyModes_ = modes;
        keys_.emplace<ConsoleInput>(in);
        return;
    }
    // A console left in its line mode sends lines as a pipe does.
    keys_.emplace<StreamKeys>(in);
}

}  // namespace

std::unique_ptr<TerminalDevice> openTerminalDevice() { return std::make_unique<WindowsConsole>(); }

// A process has one console: any handle open on console output shows it.
// A file name opens it for writing only, and asking its mode needs read
// access; writing nothing needs only the access the open has.
bool showsConsole(Handle handle) noexcept {
    if (handle == Handle::none) return false;
    const HANDLE console = systemHandle(handle);
    DWORD written = 0;
    return isConsole(console) || WriteConsoleW(console, L"", 0, &written, nullptr);
}

}  // namespace flightplan::platform
