#include "platform/linux/terminal_modes.h"

#include <cerrno>
#include <csignal>

#include <termios.h>
#include <unistd.h>

#include "platform/linux/display_terminal.h"

namespace flightplan::platform {

namespace {

struct Modes {
    int fd = -1;
    termios found{};
    termios raw{};
    volatile std::sig_atomic_t inRaw = 0;
};
Modes modes;

bool setModes(const termios& wanted) noexcept {
    int result;
    while ((result = ::tcsetattr(modes.fd, TCSANOW, &wanted)) != 0 && errno == EINTR) {
    }
    return result == 0;
}

// Keys one byte at a time as typed, nothing done to them on the way; the
// terminal's own handling stays where the run relies on it.
termios rawModesFrom(termios raw) {
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT     // a break is no interrupt: it arrives as a NUL byte
                                          | ICRNL    // Enter arrives as CR, Ctrl+J as LF: two keys
                                          | INLCR    // LF stays LF
                                          | IGNCR    // CR is not dropped
                                          | INPCK    // no parity checks: no byte is marked or dropped
                                          | ISTRIP   // all eight bits: UTF-8 and the locale's charset
                                          | IXON     // Ctrl+S and Ctrl+Q are keys, never a pause of the output
                                          | IXOFF);  // and the terminal is never sent them
    // Kept: IUTF8 and the rest as found.
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO        // the console shows the keys itself, where they belong
                                          | ICANON    // each key as typed, no line editing of the terminal's
                                          | IEXTEN);  // Ctrl+V and Ctrl+O are keys
    // Kept: ISIG, so that Ctrl+C still interrupts (the run ends as after any
    // interrupt, the terminal handed back); TOSTOP and the rest as found.
    raw.c_cc[VSUSP] = _POSIX_VDISABLE;  // Ctrl+Z a key: nothing stops the program behind its back
    raw.c_cc[VQUIT] = _POSIX_VDISABLE;  // Ctrl+\ a key: no core dump in the middle of a plan
    raw.c_cc[VMIN] = 1;                 // a read returns once a byte came (the key reader waits with poll)
    raw.c_cc[VTIME] = 0;                // and has no timer of its own
    // Kept: c_oflag as found (OPOST, ONLCR): the presenter sends its line
    // feeds at column 1, so its bytes mean the same either way, and what
    // else reaches the terminal meanwhile (the error report on standard
    // error) still starts its lines at column 1.
    // Kept: c_cflag as found (CS8, the speed, parity): a pseudo terminal or
    // a console carries eight bits already, and a serial line's frame is its
    // owner's choice; another one would garble the line.
    return raw;
}

}  // namespace

bool takeRawModes(int fd) noexcept {
    if (!::isatty(fd) || ::tcgetattr(fd, &modes.found) != 0) return false;
    modes.fd = fd;
    modes.raw = rawModesFrom(modes.found);
    // Keys typed ahead stay: they are the first keys of the first line.
    modes.inRaw = setModes(modes.raw) ? 1 : 0;
    return modes.inRaw != 0;
}

bool inRawModes() noexcept { return modes.inRaw != 0; }

void lendModesBack() noexcept {
    if (modes.inRaw) setModes(modes.found);
}

void retakeRawModes() noexcept {
    if (modes.inRaw) setModes(modes.raw);
}

void giveModesBack() noexcept {
    if (!modes.inRaw) return;
    modes.inRaw = 0;
    setModes(modes.found);
}

bool echoesOnDisplay(int displayFd) noexcept {
    termios found{};
    return sameTerminal(STDIN_FILENO, displayFd) && ::tcgetattr(STDIN_FILENO, &found) == 0 &&
           (found.c_lflag & ECHO) != 0;
}

}  // namespace flightplan::platform
