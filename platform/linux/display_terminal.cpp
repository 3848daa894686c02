#include "platform/linux/display_terminal.h"

#include <fcntl.h>
#include <unistd.h>

namespace flightplan::platform {

namespace {

DisplayTerminal choose() noexcept {
    if (::isatty(STDOUT_FILENO)) return {STDOUT_FILENO, true};
    return {::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC), false};
}

}  // namespace

const DisplayTerminal& displayTerminal() noexcept {
    static const DisplayTerminal chosen = choose();
    return chosen;
}

}  // namespace flightplan::platform
