#pragma once
// Signals that end a run (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2,
// SIGALRM, SIGVTALRM, SIGPROF, the real-time ones and every other signal whose
// default ends the process, except the faults) only leave a note here; the
// run ends at the next point where a service looks at the note, so files are
// closed and the terminal restored before the signal's own action is taken.
// SIGPIPE and SIGXFSZ are ignored: the failing write reports them instead.
namespace flightplan::platform {

// Thrown by throwIfInterrupted; caught only by the run frame.
struct Interrupted {
    int signal;
};

void installSignalHandlers() noexcept;

// 0, or the first signal that asked the run to end.
int pendingTermination() noexcept;

// For blocking waits and long write paths: throws Interrupted when a signal
// asked the run to end.
void throwIfInterrupted();

// After the end sequence: the signal's default action, so the parent sees it.
[[noreturn]] void endBySignal(int signal) noexcept;

// Tests only: forget a noted signal.
void clearTermination() noexcept;

}  // namespace flightplan::platform
