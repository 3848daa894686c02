#include "platform/serial_device.h"

#include <array>
#include <climits>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/signals.h"
#include "platform/linux/tick_wait.h"

namespace flightplan::platform {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::array<std::pair<std::uint32_t, speed_t>, 14> speedCodes{{
    {75, B75},     {110, B110},     {150, B150},     {300, B300},     {600, B600},
    {1200, B1200}, {1800, B1800},   {2400, B2400},   {4800, B4800},   {9600, B9600},
    {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
}};

constexpr std::array<tcflag_t, 4> sizeFlags{CS5, CS6, CS7, CS8};

std::optional<speed_t> speedCode(std::uint32_t speed) noexcept {
    for (const auto& [bits, code] : speedCodes)
        if (bits == speed) return code;
    return std::nullopt;
}

tcflag_t parityFlags(Parity parity) noexcept {
    switch (parity) {
        case Parity::odd: return PARENB | PARODD;
        case Parity::even: return PARENB;
        case Parity::mark: return PARENB | CMSPAR | PARODD;
        case Parity::space: return PARENB | CMSPAR;
        default: return 0;
    }
}

int openPort(const std::string& path, SerialOpenFault* fault) {
    // O_NONBLOCK: the open does not wait for carrier, and a device that takes
    // no bytes shows it by EAGAIN instead of hanging the write.
    const int handle = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_APPEND | O_CLOEXEC);
    if (handle < 0) *fault = errno == EBUSY ? SerialOpenFault::busy : SerialOpenFault::missing;
    return handle;
}

bool configurePort(int handle, const LineSettings& settings) {
    if (!::isatty(handle)) return true;
    termios mode{};
    if (::tcgetattr(handle, &mode) != 0 || !applyLineSettings(mode, settings)) return false;
    if (::tcsetattr(handle, TCSANOW, &mode) != 0) return false;
    ::tcflush(handle, TCIFLUSH);  // nothing received before the open counts
    return true;
}

ModemLines readPortLines(int handle) {
    int bits = 0;
    if (::ioctl(handle, TIOCMGET, &bits) != 0) return {};  // no modem lines: all on
    return {(bits & TIOCM_CTS) != 0, (bits & TIOCM_DSR) != 0, (bits & TIOCM_CAR) != 0};
}

void setPortLines(int handle, bool dtr, bool rts) {
    const int on = (dtr ? TIOCM_DTR : 0) | (rts ? TIOCM_RTS : 0);
    const int off = (dtr ? 0 : TIOCM_DTR) | (rts ? 0 : TIOCM_RTS);
    if (on) ::ioctl(handle, TIOCMBIS, &on);
    if (off) ::ioctl(handle, TIOCMBIC, &off);
}

constexpr auto transmitTimeout = transmitTimeoutTicks * tickLength;

// Waits until the handle takes bytes; false when it took none for the
// transmit time-out.
bool waitWritable(int handle, Clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        pollfd watch{handle, POLLOUT, 0};
        const int ready = ::poll(&watch, 1, static_cast<int>(left.count()) + 1);
        if (ready < 0 && errno != EINTR) return true;  // let the write report it
        throwIfInterrupted();
        if (ready > 0) return true;
    }
}

SendOutcome sendByte(int handle, unsigned char byte) {
    const auto deadline = Clock::now() + transmitTimeout;
    for (;;) {
        const ssize_t written = ::write(handle, &byte, 1);
        if (written == 1) return SendOutcome::sent;
        if (written < 0 && errno == EINTR) {
            throwIfInterrupted();
            continue;
        }
        if (written == 0 || errno == EAGAIN) {
            if (!waitWritable(handle, deadline)) return SendOutcome::stalled;
            continue;
        }
        return SendOutcome::failed;
    }
}

// The queued bytes leave at the line's own pace; the wait gives up only when
// the queue stops shrinking for the transmit time-out. What is left then is
// dropped, so the close does not hang on it.
bool drainPort(int handle) {
    if (!::isatty(handle)) return true;
    int before = INT_MAX;
    int queued = 0;
    for (unsigned still = 0; ::ioctl(handle, TIOCOUTQ, &queued) == 0 && queued > 0; before = queued) {
        still = queued < before ? 0 : still + 1;
        if (still == transmitTimeoutTicks) {
            ::tcflush(handle, TCOFLUSH);
            return false;
        }
        waitOneTick();
        throwIfInterrupted();
    }
    ::tcdrain(handle);
    return true;
}

bool portPresent(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

void closePort(int handle) { ::close(handle); }
void tick() { waitOneTick(); }

constexpr SerialCalls systemCalls{portPresent, openPort,  configurePort, readPortLines,
                                  setPortLines, sendByte, drainPort,     closePort,
                                  tick};

}  // namespace

bool applyLineSettings(termios& mode, const LineSettings& settings) noexcept {
    const std::optional<speed_t> speed = speedCode(settings.speed);
    if (!speed || settings.dataBits < 5 || settings.dataBits > 8) return false;
    // Raw bytes both ways: no output processing (the channel sends its own
    // CR LF), no echo, no signals from received bytes, no software flow
    // control (the handshake is on the modem lines).
    mode.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | INPCK);
    if (settings.checkParity) mode.c_iflag |= INPCK;
    mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // CLOCAL: carrier is watched by the handshake, not by the driver.
    mode.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS | HUPCL);
    mode.c_cflag |= CLOCAL | CREAD | sizeFlags[settings.dataBits - 5u] | parityFlags(settings.parity);
    if (settings.stopBits == 2) mode.c_cflag |= CSTOPB;
    if (settings.hangUpOnClose) mode.c_cflag |= HUPCL;
    if (settings.ctsFlowControl) mode.c_cflag |= CRTSCTS;
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    return ::cfsetospeed(&mode, *speed) == 0 && ::cfsetispeed(&mode, *speed) == 0;
}

std::string serialBindingFrom(int port, const char* value) {
    if (value == nullptr || *value == '\0') return "/dev/ttyS" + std::to_string(port - 1);
    return value;
}

std::string serialBinding(int port) {
    const std::string name = "FLIGHTPLAN_COM" + std::to_string(port);
    return serialBindingFrom(port, std::getenv(name.c_str()));
}

const SerialCalls& systemSerialCalls() noexcept { return systemCalls; }

}  // namespace flightplan::platform
