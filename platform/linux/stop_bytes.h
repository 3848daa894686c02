#pragma once
// What a stop (Ctrl+Z from another program, SIGTSTP) sends to the display
// before the process stops: the hand-back of the frame last shown, so that
// the shell goes on where it would after the exit. Kept as each frame goes
// out, read by the stop's signal handler.
#include <string_view>

namespace flightplan::platform {

// Keeps the bytes (up to 256 of them) in place of those kept before.
void keepStopBytes(std::string_view bytes) noexcept;
// The bytes kept last. Signal-safe.
std::string_view stopBytes() noexcept;

}  // namespace flightplan::platform
