/*
 * Reduces line settings to the four values that make up a serial frame, and checks a device's held
 * frame against them.
 */
#include "platform/serial_device.h"

namespace flightplan::platform {

SerialFrame frameOf(const LineSettings& settings) noexcept {
    return {settings.speed, settings.parity, settings.dataBits, settings.stopBits};
}

bool frameTaken(const LineSettings& settings, const SerialFrame& held, bool hasModemLines) noexcept {
    // Without modem lines the held frame is not compared at all, so a mismatch still counts as
    // taken.
    return !hasModemLines || held == frameOf(settings);
}

}  // namespace flightplan::platform
