#pragma once
// The modes of the terminal keys come from: those found, given back on every
// way out and before a stop, and the raw ones the run reads keys in. There is
// one such terminal per process; the calls marked so are safe in a signal
// handler.
namespace flightplan::platform {

// Puts the terminal on `fd` into raw modes, keeping those found; whether it
// took them (false: no terminal there, or it refused).
bool takeRawModes(int fd) noexcept;
// Whether keys come in raw modes now.
bool inRawModes() noexcept;
// Before a stop: the modes found, for the shell. Signal-safe.
void lendModesBack() noexcept;
// After the continue: the raw modes again. Signal-safe.
void retakeRawModes() noexcept;
// At the end of the run: the modes found, for good.
void giveModesBack() noexcept;

// Whether keys typed on the display show there without the program's help:
// standard input is the display's terminal and echoes.
bool echoesOnDisplay(int displayFd) noexcept;

}  // namespace flightplan::platform
