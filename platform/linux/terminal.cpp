#include "platform/terminal.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/file_services.h"
#include "platform/linux/descriptor.h"
#include "platform/linux/display_terminal.h"
#include "platform/linux/key_reader.h"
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
    volatile std::sig_atomic_t repaint = 0;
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

// How long a terminal that takes nothing (its descriptor was left
// non-blocking by another program) is waited for before the bytes are given up.
constexpr int displayPatienceMs = 10000;
constexpr int displayPollMs = 100;

// Whether every byte went out. Interrupted writes are retried, even when the
// run is ending: the terminal is handed back all the same.
bool writeAll(int fd, std::string_view bytes) noexcept {
    const FileServices files;
    int waitedMs = 0;
    while (!bytes.empty()) {
        const WriteOutcome outcome = files.writeAll(handleOf(fd), bytes.data(), bytes.size());
        bytes.remove_prefix(outcome.written);
        if (outcome.written > 0) waitedMs = 0;
        if (outcome.fault == FileFault::interrupted) continue;
        if (outcome.fault == FileFault::wouldBlock && waitedMs < displayPatienceMs) {
            pollfd writable{fd, POLLOUT, 0};
            ::poll(&writable, 1, displayPollMs);
            waitedMs += displayPollMs;
            continue;
        }
        if (outcome.fault != FileFault::none) return false;  // a terminal that is gone takes nothing more
    }
    return true;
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

void onResize(int) { shared.repaint = 1; }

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

}  // namespace

struct Terminal::State {
    int displayFd = -1;
    bool stdoutIsDisplay = false;
    Size size;
    int consoleColumns = 80;
    Presenter presenter{80, 25};
    std::optional<KeyReader> keys;
    std::vector<OldHandler> oldHandlers;
    bool finished = false;

    void send(std::string_view bytes) {
        if (displayFd < 0 || bytes.empty()) return;
        // What the terminal did not take it does not show: draw it all anew next time.
        if (!writeAll(displayFd, bytes)) presenter.resize(size.columns, size.rows);
        keepStopBytes(presenter.handBack());
    }
    // After a resize or a continue: true when the terminal must be drawn anew.
    bool takeRepaint() {
        if (!shared.repaint || displayFd < 0) return false;
        shared.repaint = 0;
        if (const auto now = terminalSize(displayFd)) size = *now;
        presenter.resize(size.columns, size.rows);
        return true;
    }
    void repaintIfAsked() {
        if (takeRepaint()) send(presenter.repaint());
    }
    // frame: the last one, or null when nothing was ever shown.
    void end(const ScreenFrame* frame);
};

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
    if (frame && displayFd >= 0) {
        takeRepaint();
        std::string bytes = presenter.update(*frame);  // before handBack, which starts from it
        bytes += presenter.handBack();
        send(bytes);
    }
    if (shared.raw) {
        shared.raw = 0;
        setModes(shared.saved);
    }
    for (const auto& old : oldHandlers) sigaction(old.signal, &old.action, nullptr);
    oldHandlers.clear();
    sigprocmask(SIG_SETMASK, &mask, nullptr);
    if (frame && !stdoutIsDisplay) writeAll(STDOUT_FILENO, screenText(*frame));
    displayFd = -1;
    shared.displayFd = -1;
}

Terminal::Terminal() : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.displayFd = displayTerminal().fd;
    s.stdoutIsDisplay = displayTerminal().isStandardOutput;
    if (s.displayFd >= 0) {
        s.size = terminalSize(s.displayFd).value_or(Size{});
        s.consoleColumns = s.size.columns >= 80 ? 80 : 40;
        s.presenter = Presenter(s.size.columns, s.size.rows);
    }
    shared.displayFd = s.displayFd;
    shared.repaint = 0;
    keepStopBytes({});

    if (::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &shared.saved) == 0) {
        shared.keysFd = STDIN_FILENO;
        shared.rawModes = rawModesFrom(shared.saved);
        // Keys typed ahead stay: they are the first keys of the first line.
        shared.raw = setModes(shared.rawModes) ? 1 : 0;
    }
    // A terminal left in its line mode sends lines as a pipe does.
    const auto mode = shared.raw ? KeyDecoder::Mode::terminal : KeyDecoder::Mode::stream;
    s.oldHandlers = installHandlers();
    s.keys.emplace(STDIN_FILENO, mode, [&s] { s.repaintIfAsked(); });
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

void Terminal::show(const ScreenFrame& frame) {
    State& s = *state_;
    if (s.finished) return;
    if (s.displayFd < 0) {
        s.presenter.record(frame);  // for the final screen on standard output
        return;
    }
    s.takeRepaint();
    s.send(s.presenter.update(frame));
}

void Terminal::finish(const ScreenFrame& frame) {
    state_->end(&frame);
}

Key Terminal::nextKey() {
    state_->repaintIfAsked();
    return state_->keys->nextKey();
}

}  // namespace flightplan::platform
