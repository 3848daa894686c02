#include "platform/signals.h"

#include <csignal>

#include <windows.h>

#include "platform/windows/termination.h"

namespace flightplan::platform {

namespace {

// Windows' own status for a process ended by Ctrl+C or Ctrl+Break.
constexpr UINT controlExitStatus = 0xC000013A;

volatile LONG terminationSignal = 0;

// Ctrl+C, Ctrl+Break and the end of the console or the session, each as the
// signal of the C library that stands for it.
int signalOf(DWORD event) noexcept {
    switch (event) {
    case CTRL_C_EVENT:
        return SIGINT;
    case CTRL_BREAK_EVENT:
        return SIGBREAK;
    default:
        return SIGTERM;
    }
}

void note(int signal) noexcept {
    InterlockedCompareExchange(&terminationSignal, signal, 0);
    SetEvent(terminationEvent());
}

// SIGTERM reaches a Windows process only through raise(); the C library sets
// the handler back to the default before each call.
void onTerminate(int signal) {
    std::signal(SIGTERM, onTerminate);
    note(signal);
}

// Runs on a thread of its own: leaves the note and wakes the run's waits.
BOOL WINAPI onControl(DWORD event) {
    note(signalOf(event));
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return TRUE;
    // For a closing console Windows ends the process once the handler
    // returns: wait here, so the run can close its files and restore the
    // console first (its exit ends this thread).
    Sleep(INFINITE);
    return TRUE;
}

}  // namespace

HANDLE terminationEvent() noexcept {
    static const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return event;
}

void installSignalHandlers() noexcept {
    terminationEvent();
    // A process started with Ctrl+C ignored keeps ignoring it: Windows does
    // not call handlers then.
    SetConsoleCtrlHandler(onControl, TRUE);
    std::signal(SIGTERM, onTerminate);
}

int pendingTermination() noexcept { return static_cast<int>(terminationSignal); }

void throwIfInterrupted() {
    if (const int signal = pendingTermination(); signal != 0) throw Interrupted{signal};
}

void endBySignal(int) noexcept { ExitProcess(controlExitStatus); }

void clearTermination() noexcept {
    InterlockedExchange(&terminationSignal, 0);
    ResetEvent(terminationEvent());
}

}  // namespace flightplan::platform
