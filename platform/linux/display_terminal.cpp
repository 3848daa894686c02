/*
 * Picks the terminal to draw on, standard output if it is one and /dev/tty otherwise, and tells
 * whether other descriptors lead to the same terminal. displayTerminal fixes the choice on its
 * first call, and showsConsole compares against it.
 */
#include "platform/linux/display_terminal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "platform/linux/descriptor.h"
#include "platform/terminal_device.h"

namespace flightplan::platform {

namespace {

// A closed standard stream must not become the terminal: whatever is meant
// for standard output would appear on it.
int openAboveStandardStreams(const char* path) noexcept {
    const int fd = ::open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 || fd > STDERR_FILENO) return fd;
    // With standard output closed, the open may get number 1; the copy takes the lowest free
    // number from 3 up, and 1 is closed again.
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
    // Chosen once: redirecting standard output later changes nothing.
    static const DisplayTerminal chosen = choose();
    return chosen;
}

bool sameTerminal(int a, int b) noexcept {
    struct stat first {
    }, second{};
    // Compares the device, not the path, so separate opens of one terminal match.
    return ::isatty(a) && ::isatty(b) && ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 &&
           first.st_rdev == second.st_rdev;
}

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
    // /dev/tty has its own device number (5, 0), so the comparison above misses it; tcgetpgrp
    // succeeds only if the display is this process's controlling terminal.
    return controlling && ::tcgetpgrp(display) != -1;
}

}  // namespace flightplan::platform
