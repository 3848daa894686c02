/*
 * Handles stop, continue and resize signals, with two flags carrying the news from the handlers to
 * takeChange. The constructor saves the handlers it replaces, and restore puts them back. A stop
 * sends the kept bytes and lends the modes back before the process halts; the continue takes raw
 * modes again and asks for a full redraw. The flags and stopDisplay are process-wide, so a second
 * live TerminalSignals would reset those of the first.
 */
#include "platform/linux/terminal_signals.h"

#include <cerrno>
#include <utility>

#include <signal.h>
#include <unistd.h>

#include "platform/linux/descriptor.h"
#include "platform/linux/stop_bytes.h"
#include "platform/linux/terminal_modes.h"
#include "platform/whole_writes.h"

namespace flightplan::platform {

namespace {

volatile std::sig_atomic_t repaint = 0;  // the terminal's contents are not known
volatile std::sig_atomic_t resized = 0;  // the terminal kept its contents at a new size
int stopDisplay = -1;

void onStop(int) {
    const int savedErrno = errno;
    if (stopDisplay >= 0) writeEveryByte(handleOf(stopDisplay), stopBytes());
    lendModesBack();
    std::signal(SIGTSTP, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    // SIGTSTP is blocked while its own handler runs: without this the raised signal would stay
    // pending and the process would not stop here.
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
    retakeRawModes();
    repaint = 1;
    errno = savedErrno;
}

void onResize(int) { resized = 1; }

}  // namespace

TerminalSignals::TerminalSignals(int stopDisplayFd) {
    stopDisplay = stopDisplayFd;
    repaint = 0;
    resized = 0;
    keepStopBytes({});
    const std::pair<int, void (*)(int)> handlers[] = {{SIGTSTP, onStop}, {SIGCONT, onContinue}, {SIGWINCH, onResize}};
    for (const auto& [signal, handler] : handlers) {
        struct sigaction action {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;  // a waiting read wakes up and repaints
        Found saved{signal, {}};
        sigaction(signal, &action, &saved.action);
        found_.push_back(saved);
    }
}

TerminalSignals::~TerminalSignals() { restore(); }

TerminalChange TerminalSignals::takeChange() noexcept {
    if (!repaint && !resized) return TerminalChange::none;
    // With both flags set the unknown contents win, as a redraw from scratch also covers a new
    // size.
    const bool unknown = repaint != 0;
    repaint = 0;
    resized = 0;
    return unknown ? TerminalChange::contentsUnknown : TerminalChange::resized;
}

void TerminalSignals::restore() noexcept {
    for (const auto& saved : found_) sigaction(saved.signal, &saved.action, nullptr);
    found_.clear();
    stopDisplay = -1;
}

ResizesHeld::ResizesHeld() noexcept {
    sigset_t resize;
    sigemptyset(&resize);
    sigaddset(&resize, SIGWINCH);
    sigprocmask(SIG_BLOCK, &resize, &mask_);
}

// A resize held meanwhile is delivered as the old mask returns, to whichever handler is in place
// by then.
ResizesHeld::~ResizesHeld() { sigprocmask(SIG_SETMASK, &mask_, nullptr); }

}  // namespace flightplan::platform
