#pragma once
// The terminal the console is shown on, chosen once for the process and
// shared by the screen, the speaker and the bell: standard output when it is
// a terminal, otherwise the controlling terminal (/dev/tty, opened once and
// kept open), otherwise none. Which handles show it: showsConsole
// (terminal.h).
namespace flightplan::platform {

struct DisplayTerminal {
    int fd = -1;  // -1: no terminal
    bool isStandardOutput = false;
};

const DisplayTerminal& displayTerminal() noexcept;

// Two descriptors open on the same terminal device.
bool sameTerminal(int a, int b) noexcept;

}  // namespace flightplan::platform
