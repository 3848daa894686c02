#include "platform/linux/display_terminal.h"

#include <fcntl.h>
#include <unistd.h>

namespace flightplan::platform {

namespace {

// A closed standard stream must not become the terminal: whatever is meant
// for standard output would appear on it.
int openAboveStandardStreams(const char* path) noexcept {
    const int fd = ::open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 || fd > STDERR_FILENO) return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(fd);
    return moved;
}

DisplayTerminal choose() noexcept {
    if (::isatty(STDOUT_FILENO)) return {STDOUT_FILENO, true};
    return {openAboveStandardStreams("/dev/tty"), false};
}

}  // namespace

const DisplayTerminal& displayTerminal() noexcept {
    static const DisplayTerminal chosen = choose();
    return chosen;
}

}  // namespace flightplan::platform
