#include "terminal/terminal.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "platform/file_errors.h"
#include "terminal/presenter.h"
#include "terminal/screen_text.h"
#include "platform/signals.h"
#include "terminal/terminal_rules.h"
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
// Without them, cells are written straight into the buffer.
constexpr DWORD cellModes = ENABLE_PROCESSED_OUTPUT;

// Keys one by one, no echo, window resizes reported; Ctrl+C and Ctrl+Break
// still go to the control handler.
DWORD keyModesFrom(DWORD modes) {
    modes &=
        ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT | ENABLE_MOUSE_INPUT);
    return modes | ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT;
}

// Key events from the console input, waking for a resize or an end request.
class ConsoleInput {
public:
    explicit ConsoleInput(HANDLE input) noexcept : input_(input) {}

    template <typename OnResize>
    Key nextKey(OnResize onResize) {
        for (;;) {
            throwIfInterrupted();  // for every key, as the key loop does
            if (auto key = keys_.take()) return *key;
            const HANDLE waits[] = {input_, terminationEvent()};
            WaitForMultipleObjects(2, waits, FALSE, INFINITE);
            throwIfInterrupted();
            INPUT_RECORD records[32];
            DWORD count = 0;
            if (!ReadConsoleInputW(input_, records, 32, &count)) return Key{KeyKind::enter};
            for (DWORD i = 0; i < count; ++i) {
                if (records[i].EventType == KEY_EVENT) keys_.add(records[i].Event.KeyEvent);
                if (records[i].EventType == WINDOW_BUFFER_SIZE_EVENT) onResize();
            }
        }
    }

private:
    HANDLE input_;
    ConsoleKeys keys_;
};

}  // namespace

struct Terminal::State {
    HANDLE display = nullptr;  // a console screen buffer, or null
    bool ownsDisplay = false;
    bool stdoutIsDisplay = false;
    std::optional<DWORD> savedDisplayModes;
    HANDLE keysInput = nullptr;
    std::optional<DWORD> savedKeyModes;
    Presenter presenter{80, 25};  // the view's, or the last frame's keeper without one
    std::unique_ptr<ConsoleView> view;
    int consoleColumns = 80;
    std::variant<std::monostate, ConsoleInput, std::unique_ptr<StreamKeys>> keys;
    bool repaint = false;
    bool finished = false;
    std::string outputFailure;

    void repaintIfAsked() {
        if (!repaint || view == nullptr) return;
        repaint = false;
        view->resize();
    }
    void takeDisplay();
    void takeKeys();
    void end(const ScreenFrame* frame);
    void writeFinalScreen(const ScreenFrame& frame);
};

void Terminal::State::writeFinalScreen(const ScreenFrame& frame) {
    // Bytes exactly as they are: standard output is never in text mode here.
    const Handle out = handleOf(GetStdHandle(STD_OUTPUT_HANDLE));
    outputFailure =
        out == Handle::none ? faultText(FileFault::other) : platform::writeFinalScreen(out, screenText(frame));
}

void Terminal::State::takeDisplay() {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (isConsole(out)) {
        display = out;
        stdoutIsDisplay = true;
    } else {
        const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                           nullptr, OPEN_EXISTING, 0, nullptr);
        if (!isConsole(console)) {
            if (console != INVALID_HANDLE_VALUE) CloseHandle(console);
            return;
        }
        display = console;
        ownsDisplay = true;
    }
    DWORD modes = 0;
    GetConsoleMode(display, &modes);
    savedDisplayModes = modes;
    const ConsoleChoice choice = consoleChoiceFromValue(std::getenv("FLIGHTPLAN_CONSOLE"));
    const bool modesTaken = choice != ConsoleChoice::cells &&
                            (SetConsoleMode(display, modes | displayModes | DISABLE_NEWLINE_AUTO_RETURN) ||
                             SetConsoleMode(display, modes | displayModes));
    const ConsoleOutput output =
        consoleOutput(choice, modesTaken, [this] { return interpretsSequences(systemConsoleCalls(), display); });
    if (output == ConsoleOutput::cells) SetConsoleMode(display, modes | cellModes);
    view = makeConsoleView(display, output, presenter);
    consoleColumns = consoleColumnsFor(view->columns());
}

void Terminal::State::takeKeys() {
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    DWORD modes = 0;
    if (isConsole(in) && GetConsoleMode(in, &modes) && SetConsoleMode(in, keyModesFrom(modes))) {
        // Keys typed ahead stay: they are the first keys of the first line.
        keysInput = in;
        savedKeyModes = modes;
        keys.emplace<ConsoleInput>(in);
        return;
    }
    // A console left in its line mode sends lines as a pipe does.
    keys = std::make_unique<StreamKeys>(in);
}

void Terminal::State::end(const ScreenFrame* frame) {
    if (finished) return;
    finished = true;
    if (frame && view != nullptr) view->handBack(*frame);
    if (savedKeyModes) SetConsoleMode(keysInput, *savedKeyModes);
    if (savedDisplayModes) SetConsoleMode(display, *savedDisplayModes);
    savedKeyModes.reset();
    savedDisplayModes.reset();
    if (frame && finalScreenDue(stdoutIsDisplay)) writeFinalScreen(*frame);
    view.reset();
    if (ownsDisplay) CloseHandle(display);
    display = nullptr;
}

Terminal::Terminal() : state_(std::make_unique<State>()) {
    state_->takeDisplay();
    state_->takeKeys();
}

Terminal::~Terminal() {
    State& s = *state_;
    if (s.finished) return;
    const std::optional<ScreenFrame> left = frameLeftWhenUnwinding(s.presenter.lastFrame());
    s.end(left ? &*left : nullptr);
}

int Terminal::consoleColumns() const noexcept { return state_->consoleColumns; }

// Standard error on a console is seen with the console's screen.
bool Terminal::showsStandardError() const noexcept {
    return state_->display != nullptr && isConsole(GetStdHandle(STD_ERROR_HANDLE));
}

const std::string& Terminal::outputFailure() const noexcept { return state_->outputFailure; }

// A process has one console: any handle open on console output shows it.
bool showsConsole(Handle handle) noexcept { return handle != Handle::none && isConsole(systemHandle(handle)); }

bool Terminal::hasDisplay() const noexcept { return state_->display != nullptr; }

void Terminal::show(const ScreenFrame& frame) {
    State& s = *state_;
    if (s.finished) return;
    if (s.view == nullptr) {
        s.presenter.record(frame);  // for the final screen on standard output
        return;
    }
    s.repaintIfAsked();
    s.view->show(frame);
}

void Terminal::finish(const ScreenFrame& frame) { state_->end(&frame); }

Key Terminal::nextKey() {
    State& s = *state_;
    s.repaintIfAsked();
    if (auto* console = std::get_if<ConsoleInput>(&s.keys)) {
        return console->nextKey([&s] {
            s.repaint = true;
            s.repaintIfAsked();
        });
    }
    return std::get<std::unique_ptr<StreamKeys>>(s.keys)->nextKey();
}

}  // namespace flightplan::platform
