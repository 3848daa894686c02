#pragma once
// Serial ports 1 to 4 ("COM1:" to "COM4:"). The open programs the port from
// its options and waits for the watched modem lines; every byte is sent after
// the same handshake: the lines are checked, and after each failed check one
// tick passes, at most handshakeTicks times, before the port has timed out.
// Nothing is read from a port.
#include <string_view>

#include "platform/serial_device.h"
#include "textio/error_state.h"

namespace flightplan {

inline constexpr int serialPortCount = 4;

struct SerialChannel {
    int port = 0;  // 1 to 4
    bool lineFeedAfterReturn = false;
};

// `options` are the bytes of the name after the colon. Failures: 68 no such
// port (or it cannot be opened), 55 already open on another channel, 64
// malformed options, 70 a bound file that another run is writing, 24
// handshake time-out.
SerialChannel serialOpen(int port, std::string_view options, Site site = std::source_location::current());

// Each byte after the handshake; the first failure (24, or 57 for a device
// error) stops the write.
void serialWrite(SerialChannel& channel, std::string_view text, Site site = std::source_location::current());

// CR, then LF if the channel has lineFeedAfterReturn.
void serialEndLine(SerialChannel& channel, Site site = std::source_location::current());

// Waits for the queued bytes to leave, sets the lines to DTR alone ("DT") or
// all off, and frees the port. 24 when the bytes stopped leaving (the port is
// free all the same).
void serialClose(SerialChannel& channel, Site site = std::source_location::current());

// For tests: every port closed and free, using these calls from now on.
void resetSerialPorts(const platform::SerialCalls& calls = platform::systemSerialCalls());

}  // namespace flightplan
