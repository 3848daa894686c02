#include "platform/signals.h"

#include <csignal>
#include <cstdlib>
#include <initializer_list>

#include <unistd.h>

namespace flightplan::platform {

namespace {

volatile std::sig_atomic_t terminationSignal = 0;

void noteTermination(int signal) {
    if (terminationSignal == 0) terminationSignal = signal;
}

void setHandler(int signal, void (*handler)(int)) noexcept {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocked read returns EINTR and the note is seen
    sigaction(signal, &action, nullptr);
}

bool ignoredAtStart(int signal) noexcept {
    struct sigaction current {};
    return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

void installSignalHandlers() noexcept {
    // A signal ignored when we were started (nohup, a background job of a
    // shell without job control) stays ignored.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        if (!ignoredAtStart(signal)) setHandler(signal, noteTermination);
    }
    // The failing write reports these instead.
    for (const int signal : {SIGPIPE, SIGXFSZ}) setHandler(signal, SIG_IGN);
}

int pendingTermination() noexcept { return terminationSignal; }

void throwIfInterrupted() {
    if (terminationSignal != 0) throw Interrupted{terminationSignal};
}

void endBySignal(int signal) noexcept {
    setHandler(signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}

void clearTermination() noexcept { terminationSignal = 0; }

}  // namespace flightplan::platform
