#pragma once
// A serial port's settings as a termios frame.
#include <termios.h>

#include "platform/serial_device.h"

namespace flightplan::platform {

// Sets the frame, raw mode, CLOCAL, CRTSCTS and HUPCL in `mode`, keeping its other
// flags; false for a speed or word length the device cannot have.
bool applyLineSettings(termios& mode, const LineSettings& settings) noexcept;

}  // namespace flightplan::platform
