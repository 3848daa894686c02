/*
 * Translates between LineSettings and termios in both directions: applyLineSettings writes the
 * frame and the raw mode into a termios, and frameIn reads the frame back. configurePort uses the
 * pair to set a port and then judge what the driver kept. Speeds and word lengths are matched by
 * position in parallel tables, so the order of their entries matters.
 */
#include "platform/linux/line_settings.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>

namespace flightplan::platform {

namespace {

// The termios code of each of serialSpeeds, in the same order.
constexpr std::array<speed_t, serialSpeeds.size()> speedCodes{B75,   B110,  B150,  B300,   B600,   B1200,  B1800,
                                                              B2400, B4800, B9600, B19200, B38400, B57600, B115200};

// The index is the data bits less 5: 8 data bits take sizeFlags[3], CS8.
constexpr std::array<tcflag_t, 4> sizeFlags{CS5, CS6, CS7, CS8};

std::optional<speed_t> speedCode(std::uint32_t speed) noexcept {
    const auto* found = std::find(serialSpeeds.begin(), serialSpeeds.end(), speed);
    if (found == serialSpeeds.end()) return std::nullopt;
    return speedCodes[static_cast<std::size_t>(found - serialSpeeds.begin())];
}

// With CMSPAR the parity bit is constant and PARODD picks its value: 1 for mark, 0 for space.
tcflag_t parityFlags(Parity parity) noexcept {
    switch (parity) {
    case Parity::odd:
        return PARENB | PARODD;
    case Parity::even:
        return PARENB;
    case Parity::mark:
        return PARENB | CMSPAR | PARODD;
    case Parity::space:
        return PARENB | CMSPAR;
    default:
        return 0;
    }
}

// PARENB is tested first, since PARODD and CMSPAR mean nothing without it.
Parity parityIn(tcflag_t flags) noexcept {
    if ((flags & PARENB) == 0) return Parity::none;
    const bool odd = (flags & PARODD) != 0;
    if ((flags & CMSPAR) != 0) return odd ? Parity::mark : Parity::space;
    return odd ? Parity::odd : Parity::even;
}

}  // namespace

SerialFrame frameIn(const termios& mode) noexcept {
    const speed_t code = ::cfgetospeed(&mode);
    const auto* found = std::find(speedCodes.begin(), speedCodes.end(), code);
    const std::uint32_t speed =
        found == speedCodes.end() ? 0 : serialSpeeds[static_cast<std::size_t>(found - speedCodes.begin())];
    // CSIZE covers just the two bits these four codes fill, so the search always finds one; CS7 is
    // at index 2 and gives 5 + 2 = 7.
    const auto* size = std::find(sizeFlags.begin(), sizeFlags.end(), mode.c_cflag & CSIZE);
    return {speed, parityIn(mode.c_cflag), static_cast<std::uint8_t>(5 + (size - sizeFlags.begin())),
            static_cast<std::uint8_t>((mode.c_cflag & CSTOPB) != 0 ? 2 : 1)};
}

bool applyLineSettings(termios& mode, const LineSettings& settings) noexcept {
    const std::optional<speed_t> speed = speedCode(settings.speed);
    // Checked before mode is touched, so a refusal here leaves it unchanged; the range also keeps
    // the sizeFlags index within 0 to 3.
    if (!speed || settings.dataBits < 5 || settings.dataBits > 8) return false;
    // Raw bytes both ways: no output processing (the channel sends its own
    // CR LF), no echo, no signals from received bytes, no software flow
    // control (the handshake is on the modem lines).
    mode.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF |
                                           IXANY | INPCK);
    if (settings.checkParity) mode.c_iflag |= INPCK;
    mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // CLOCAL: carrier is watched by the handshake, not by the driver.
    mode.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS | HUPCL);
    mode.c_cflag |= CLOCAL | CREAD | sizeFlags[settings.dataBits - 5u] | parityFlags(settings.parity);
    if (settings.stopBits == 2) mode.c_cflag |= CSTOPB;
    if (settings.hangUpOnClose) mode.c_cflag |= HUPCL;
    if (settings.ctsFlowControl) mode.c_cflag |= CRTSCTS;
    // With ICANON off, these two rule a blocking read: it returns once one byte is there, with no
    // timer.
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    return ::cfsetospeed(&mode, *speed) == 0 && ::cfsetispeed(&mode, *speed) == 0;
}

}  // namespace flightplan::platform
