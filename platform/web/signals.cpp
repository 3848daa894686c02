#include "platform/signals.h"

#include <cstdlib>

#include "platform/web/page_bridge.h"

// A page has no signals; Ctrl+C asks the run to end as an interrupt does on
// a terminal, and is numbered as that signal.
namespace flightplan::platform {

namespace {

constexpr int interruptSignal = 2;
int terminationSignal = 0;

}  // namespace

void installSignalHandlers() noexcept {}

int pendingTermination() noexcept {
    if (terminationSignal == 0 && page::interruptAsked()) terminationSignal = interruptSignal;
    return terminationSignal;
}

void throwIfInterrupted() {
    if (pendingTermination() != 0) throw Interrupted{terminationSignal};
}

// The exit status a shell gives a process that a signal ended.
void endBySignal(int signal) noexcept { std::exit(128 + signal); }

void clearTermination() noexcept { terminationSignal = 0; }

}  // namespace flightplan::platform
