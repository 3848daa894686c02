#include "platform/serial_device.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/file_services.h"
#include "platform/linux/descriptor.h"
#include "platform/linux/line_settings.h"
#include "platform/linux/tick_wait.h"
#include "platform/signals.h"

namespace flightplan::platform {

namespace {

using Clock = std::chrono::steady_clock;

Handle openPort(const std::string& path, SerialOpenFault* fault) {
    // O_NONBLOCK: the open does not wait for carrier, and a device that takes
    // no bytes shows it by EAGAIN instead of hanging the write.
    const int handle = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_APPEND | O_CLOEXEC);
    if (handle >= 0) return handleOf(handle);
    *fault = errno == EBUSY ? SerialOpenFault::busy : SerialOpenFault::missing;
    return Handle::none;
}

bool hasModemLines(int handle) {
    int bits = 0;
    return ::ioctl(handle, TIOCMGET, &bits) == 0;
}

// The C library reads the settings back after setting them and calls a
// change the driver kept none of EINVAL, so that answer hangs on what the
// device held before (a pty asked for 7 data bits twice keeps 8 both times,
// the second time with nothing else to change). What the device holds
// afterwards decides instead, by frameTaken.
bool configurePort(Handle port, const LineSettings& settings) {
    const int handle = descriptorOf(port);
    if (!::isatty(handle)) return true;
    termios mode{};
    if (::tcgetattr(handle, &mode) != 0 || !applyLineSettings(mode, settings)) return false;
    if (::tcsetattr(handle, TCSANOW, &mode) != 0 && errno != EINVAL) return false;
    termios held{};
    if (::tcgetattr(handle, &held) != 0 || !frameTaken(settings, frameIn(held), hasModemLines(handle))) return false;
    ::tcflush(handle, TCIFLUSH);  // nothing received before the open counts
    return true;
}

ModemLines readPortLines(Handle port) {
    const int handle = descriptorOf(port);
    int bits = 0;
    if (::ioctl(handle, TIOCMGET, &bits) != 0) return {};  // no modem lines: all on
    return {(bits & TIOCM_CTS) != 0, (bits & TIOCM_DSR) != 0, (bits & TIOCM_CAR) != 0};
}

void setPortLines(Handle port, bool dtr, bool rts) {
    const int handle = descriptorOf(port);
    const int on = (dtr ? TIOCM_DTR : 0) | (rts ? TIOCM_RTS : 0);
    const int off = (dtr ? 0 : TIOCM_DTR) | (rts ? 0 : TIOCM_RTS);
    if (on) ::ioctl(handle, TIOCMBIS, &on);
    if (off) ::ioctl(handle, TIOCMBIC, &off);
}

constexpr auto transmitTimeout = transmitTimeoutTicks * systemTick;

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

SendOutcome sendByte(Handle port, unsigned char byte) {
    const int handle = descriptorOf(port);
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
bool drainPort(Handle port) {
    const int handle = descriptorOf(port);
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

void closePort(Handle port) { ::close(descriptorOf(port)); }
void tick() { waitOneTick(); }

constexpr SerialCalls systemCalls{portPresent, openPort,  configurePort, readPortLines, setPortLines,
                                  sendByte,    drainPort, closePort,     tick,          lockIfRegularFile};

}  // namespace

std::string defaultSerialPath(int port) { return "/dev/ttyS" + std::to_string(port - 1); }

const SerialCalls& systemSerialCalls() noexcept { return systemCalls; }

}  // namespace flightplan::platform
