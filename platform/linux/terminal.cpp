#include "platform/terminal.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include "platform/file_services.h"
#include "platform/line_display.h"
#include "platform/linux/charset.h"
#include "platform/linux/descriptor.h"
#include "platform/linux/display_terminal.h"
#include "platform/linux/key_reader.h"
#include "platform/linux/terminal_type.h"
#include "platform/presenter.h"
#include "platform/screen_text.h"

namespace flightplan::platform {

namespace {

// What a stop sends before the process stops: the hand-back of the frame
// last shown, so the shell goes on where it would after the exit.
struct StopBytes {
    char bytes[256];
    std::size_t size = 0;
};

// What the signal handlers need; there is one terminal per process.
struct SignalShared {
    volatile std::sig_atomic_t repaint = 0;  // the terminal's contents are not known
    volatile std::sig_atomic_t resized = 0;  // the terminal kept its contents at a new size
    volatile std::sig_atomic_t raw = 0;
    int keysFd = -1;
    int displayFd = -1;
    termios saved{};
    termios rawModes{};
    // Two, so that a stop never finds the one it sends half written.
    StopBytes stop[2];
    volatile std::sig_atomic_t stopIndex = 0;
};
SignalShared shared;

bool standardOutputReserved = false;

void keepStopBytes(std::string_view bytes) noexcept {
    const int next = 1 - shared.stopIndex;
    StopBytes& kept = shared.stop[next];
    kept.size = std::min(bytes.size(), sizeof kept.bytes);
    std::copy_n(bytes.begin(), kept.size, kept.bytes);
    std::atomic_signal_fence(std::memory_order_release);
    shared.stopIndex = next;
}

bool setModes(const termios& modes) noexcept {
    int result;
    while ((result = ::tcsetattr(shared.keysFd, TCSANOW, &modes)) != 0 && errno == EINTR) {
    }
    return result == 0;
}

// What kept bytes from going out, or none. Interrupted writes are retried,
// even when the run is ending: the terminal is handed back all the same. A
// terminal that takes nothing (its descriptor was left non-blocking by
// another program) is waited for up to the device time-out.
FileFault writeAll(int fd, std::string_view bytes) noexcept {
    const FileServices files;
    while (!bytes.empty()) {
        const WriteOutcome outcome = files.writeAll(handleOf(fd), bytes.data(), bytes.size());
        bytes.remove_prefix(outcome.written);
        if (outcome.fault == FileFault::interrupted) continue;
        if (outcome.fault != FileFault::none) return outcome.fault;  // a terminal that is gone takes nothing more
    }
    return FileFault::none;
}

void onStop(int) {
    const int savedErrno = errno;
    std::atomic_signal_fence(std::memory_order_acquire);
    const StopBytes& handBack = shared.stop[shared.stopIndex];
    if (shared.displayFd >= 0) writeAll(shared.displayFd, {handBack.bytes, handBack.size});
    if (shared.raw) setModes(shared.saved);
    std::signal(SIGTSTP, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(SIGTSTP);
    // Continued: SIGCONT takes the terminal again.
    struct sigaction action {};
    action.sa_handler = onStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTSTP, &action, nullptr);
    errno = savedErrno;
}

void onContinue(int) {
    const int savedErrno = errno;
    if (shared.raw) setModes(shared.rawModes);
    shared.repaint = 1;
    errno = savedErrno;
}

void onResize(int) { shared.resized = 1; }

struct OldHandler {
    int signal;
    struct sigaction action;
};

std::vector<OldHandler> installHandlers() {
    std::vector<OldHandler> old;
    const std::pair<int, void (*)(int)> handlers[] = {{SIGTSTP, onStop}, {SIGCONT, onContinue}, {SIGWINCH, onResize}};
    for (const auto& [signal, handler] : handlers) {
        struct sigaction action {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;  // a waiting read wakes up and repaints
        OldHandler saved{signal, {}};
        sigaction(signal, &action, &saved.action);
        old.push_back(saved);
    }
    return old;
}

struct Size {
    int columns = 80;
    int rows = 25;
};

std::optional<Size> terminalSize(int fd) {
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return std::nullopt;
    return Size{size.ws_col, size.ws_row};
}

// Raw keys, but Ctrl+C still interrupts; Ctrl+Z and Ctrl+\ become keys, so
// nothing stops or kills the program behind the terminal's back.
termios rawModesFrom(termios modes) {
    modes.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON | IXOFF);
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
    modes.c_cc[VSUSP] = _POSIX_VDISABLE;
    modes.c_cc[VQUIT] = _POSIX_VDISABLE;
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    return modes;
}

// Two descriptors open on the same terminal device.
bool sameTerminal(int a, int b) {
    struct stat first {
    }, second{};
    return ::isatty(a) && ::isatty(b) && ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 &&
           first.st_rdev == second.st_rdev;
}

// Whether keys typed on the display show there without the program's help.
bool echoesOnDisplay(int displayFd) {
    termios modes{};
    return sameTerminal(STDIN_FILENO, displayFd) && ::tcgetattr(STDIN_FILENO, &modes) == 0 &&
           (modes.c_lflag & ECHO) != 0;
}

}  // namespace

struct Terminal::State {
    int displayFd = -1;
    bool stdoutIsDisplay = false;
    bool showsStandardError = false;
    Size size;
    int consoleColumns = 80;
    Presenter presenter{80, 25};
    std::optional<LineDisplay> lines;  // a terminal without cursor control
    std::optional<KeyReader> keys;
    std::vector<OldHandler> oldHandlers;
    std::unique_ptr<CharsetConverter> toCharset;  // none: the terminal takes UTF-8
    bool finished = false;
    bool stdoutOpen = true;
    std::string outputFailure;

    // UTF-8 text in the locale's charset; a glyph it lacks shows as "?".
    std::string encoded(std::string_view utf8) {
        return toCharset ? toCharset->convert(utf8, "?").text : std::string(utf8);
    }
    void send(std::string_view bytes) {
        if (displayFd < 0 || bytes.empty()) return;
        const std::string converted = toCharset ? encoded(bytes) : std::string();
        if (toCharset) bytes = converted;
        // What the terminal did not take it does not show: draw it all anew next time.
        if (writeAll(displayFd, bytes) != FileFault::none) presenter.resize(size.columns, size.rows);
        keepStopBytes(presenter.handBack());
    }
    // After a resize or a continue: true when the terminal must be drawn anew.
    bool takeRepaint() {
        if ((!shared.repaint && !shared.resized) || displayFd < 0) return false;
        const bool unknown = shared.repaint != 0;
        shared.repaint = 0;
        shared.resized = 0;
        if (const auto now = terminalSize(displayFd)) size = *now;
        if (unknown)
            presenter.resize(size.columns, size.rows);
        else
            presenter.terminalResized(size.columns, size.rows);
        return true;
    }
    void repaintIfAsked() {
        if (!lines && takeRepaint()) send(presenter.repaint());
    }
    // frame: the last one, or null when nothing was ever shown.
    void end(const ScreenFrame* frame);
    void writeFinalScreen(const ScreenFrame& frame);
};

void Terminal::State::writeFinalScreen(const ScreenFrame& frame) {
    if (!stdoutOpen) {
        outputFailure = "Bad file descriptor";
        return;
    }
    const FileFault fault = writeAll(STDOUT_FILENO, encoded(screenText(frame)));
    if (fault != FileFault::none) outputFailure = faultText(fault);
}

void Terminal::State::end(const ScreenFrame* frame) {
    if (finished) return;
    finished = true;
    // A resize until now is drawn; one from here on is the shell's, held back
    // until the handlers found at start are in place again.
    sigset_t resize;
    sigset_t mask;
    sigemptyset(&resize);
    sigaddset(&resize, SIGWINCH);
    sigprocmask(SIG_BLOCK, &resize, &mask);
    if (frame && displayFd >= 0 && lines) {
        send(lines->finish(*frame));
    } else if (frame && displayFd >= 0) {
        takeRepaint();
        std::string bytes = presenter.update(*frame);  // before handBack, which starts from it
        const std::string plain = presenter.linesInPlaceOfNotice();
        bytes += plain.empty() ? presenter.handBack() + presenter.freshRow() : plain;
        send(bytes);
    }
    if (shared.raw) {
        shared.raw = 0;
        setModes(shared.saved);
    }
    for (const auto& old : oldHandlers) sigaction(old.signal, &old.action, nullptr);
    oldHandlers.clear();
    sigprocmask(SIG_SETMASK, &mask, nullptr);
    if (frame && !stdoutIsDisplay && !standardOutputReserved) writeFinalScreen(*frame);
    displayFd = -1;
    shared.displayFd = -1;
}

Terminal::Terminal() : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.stdoutOpen = ::fcntl(STDOUT_FILENO, F_GETFD) != -1;
    s.displayFd = displayTerminal().fd;
    s.stdoutIsDisplay = displayTerminal().isStandardOutput;
    if (s.displayFd >= 0) {
        s.showsStandardError = sameTerminal(STDERR_FILENO, s.displayFd);
        s.size = terminalSize(s.displayFd).value_or(Size{});
        s.consoleColumns = s.size.columns >= 80 ? 80 : 40;
        s.presenter = Presenter(s.size.columns, s.size.rows);
    }
    const bool lineMode = s.displayFd >= 0 && lacksCursorControl(std::getenv("TERM"));
    if (lineMode) s.lines.emplace(echoesOnDisplay(s.displayFd));
    // A stop sends nothing to a terminal without cursor control.
    shared.displayFd = lineMode ? -1 : s.displayFd;
    shared.repaint = 0;
    shared.resized = 0;
    keepStopBytes({});

    // There keys come as lines, with the terminal's own line editing.
    if (!lineMode && ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &shared.saved) == 0) {
        shared.keysFd = STDIN_FILENO;
        shared.rawModes = rawModesFrom(shared.saved);
        // Keys typed ahead stay: they are the first keys of the first line.
        shared.raw = setModes(shared.rawModes) ? 1 : 0;
    }
    // A terminal left in its line mode sends lines as a pipe does.
    const auto mode = shared.raw ? KeyDecoder::Mode::terminal : KeyDecoder::Mode::stream;
    s.oldHandlers = installHandlers();
    s.keys.emplace(STDIN_FILENO, mode, [&s] { s.repaintIfAsked(); });
    if (const std::string charset = localeCharset(); !charset.empty()) {
        s.toCharset = std::make_unique<CharsetConverter>(charset, "UTF-8");
        s.keys->decodeFrom(charset);
    }
}

Terminal::~Terminal() {
    State& s = *state_;
    if (s.finished) return;
    const ScreenFrame* last = s.presenter.lastFrame();
    if (last == nullptr) {
        s.end(nullptr);  // nothing was ever shown: only the modes go back
        return;
    }
    // Unwinding without endConsole: the last frame shown stands, cursor shown.
    ScreenFrame frame = *last;
    frame.cursorVisible = true;
    s.end(&frame);
}

int Terminal::consoleColumns() const noexcept { return state_->consoleColumns; }

bool Terminal::hasDisplay() const noexcept { return state_->displayFd >= 0; }

bool Terminal::showsStandardError() const noexcept { return state_->showsStandardError; }

void Terminal::show(const ScreenFrame& frame) {
    State& s = *state_;
    if (s.finished) return;
    if (s.displayFd < 0 || s.lines) {
        s.presenter.record(frame);  // for the final screen on standard output
        if (s.lines) s.send(s.lines->update(frame));
        return;
    }
    s.takeRepaint();
    s.send(s.presenter.update(frame));
}

void Terminal::finish(const ScreenFrame& frame) { state_->end(&frame); }

const std::string& Terminal::outputFailure() const noexcept { return state_->outputFailure; }

void reserveStandardOutput() noexcept { standardOutputReserved = true; }

bool showsConsole(Handle handle) noexcept {
    const int display = displayTerminal().fd;
    struct stat opened {
    }, shown{};
    if (display < 0 || ::fstat(descriptorOf(handle), &opened) != 0 || ::fstat(display, &shown) != 0) return false;
    if (!S_ISCHR(opened.st_mode) || !S_ISCHR(shown.st_mode)) return false;
    if (opened.st_rdev == shown.st_rdev) return true;
    // /dev/tty is the controlling terminal, whichever device that is.
    constexpr unsigned controllingMajor = 5;
    const bool controlling = major(opened.st_rdev) == controllingMajor && minor(opened.st_rdev) == 0;
    return controlling && ::tcgetpgrp(display) != -1;
}

Key Terminal::nextKey() {
    State& s = *state_;
    if (!s.lines) {
        s.repaintIfAsked();
        return s.keys->nextKey();
    }
    s.send(s.lines->awaitKey());
    const Key key = s.keys->nextKey();
    if (key.kind == KeyKind::enter) s.send(s.lines->lineEntered(!s.keys->ended()));
    return key;
}

}  // namespace flightplan::platform
