#pragma once
// A serial port's settings as a termios frame.
#include <termios.h>

#include "platform/serial_device.h"

namespace flightplan::platform {

// Sets the frame, raw mode, CLOCAL, CRTSCTS and HUPCL in `mode`, keeping its other
// flags; false for a speed or word length the device cannot have.
bool applyLineSettings(termios& mode, const LineSettings& settings) noexcept;

// The frame `mode` holds; a speed outside serialSpeeds reads as 0.
SerialFrame frameIn(const termios& mode) noexcept;

}  // namespace flightplan::platform
