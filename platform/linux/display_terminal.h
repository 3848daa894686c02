#pragma once
// The terminal the console is shown on, chosen once for the process and
// shared by the screen, the speaker and the bell: standard output when it is
// a terminal, otherwise the controlling terminal (/dev/tty, opened once and
// kept open), otherwise none.
namespace flightplan::platform {

struct DisplayTerminal {
    int fd = -1;  // -1: no terminal
    bool isStandardOutput = false;
};

const DisplayTerminal& displayTerminal() noexcept;

}  // namespace flightplan::platform
