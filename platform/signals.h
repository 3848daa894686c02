#pragma once
// Signals that end a run (an interrupt, a termination request, a hang-up:
// SIGINT, SIGTERM, SIGHUP) only leave a note here; the run ends at the next
// point where a service looks at the note, so files are closed and the
// terminal restored before the signal's own action is taken. A write into a
// closed pipe or past the file size limit is not a signal but a failed write.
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
