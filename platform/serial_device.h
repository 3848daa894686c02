#pragma once
// The system side of a serial port: its binding, the frame, the modem
// control lines and a bounded byte send, as a table of calls so the
// handshake can be tested against a fake port.
#include <array>
#include <cstdint>
#include <string>

#include "platform/file_errors.h"
#include "platform/handle.h"

namespace flightplan::platform {

// Port n (1 to 4) is FLIGHTPLAN_COMn when that is set and not empty, else
// the port's serial device n.
std::string serialBinding(int port);
std::string serialBindingFrom(int port, const char* value);
// The port's serial device n.
std::string defaultSerialPath(int port);

enum class Parity : std::uint8_t { none, odd, even, mark, space };

// The speeds a port can be set to, in bit/s.
inline constexpr std::array<std::uint32_t, 14> serialSpeeds{75,   110,  150,  300,   600,   1200,  1800,
                                                            2400, 4800, 9600, 19200, 38400, 57600, 115200};

struct LineSettings {
    std::uint32_t speed = 300;  // bit/s
    Parity parity = Parity::even;
    std::uint8_t dataBits = 7;
    std::uint8_t stopBits = 2;
    bool checkParity = false;   // parity checking of received bytes
    bool hangUpOnClose = true;  // the device drops DTR when it is closed
    // The device itself holds each byte back while CTS is off, so bytes
    // already queued honour the handshake too.
    bool ctsFlowControl = true;
};

// The frame of a line, as a port is asked for it and as it reads it back.
struct SerialFrame {
    std::uint32_t speed = 0;  // bit/s
    Parity parity = Parity::none;
    std::uint8_t dataBits = 0;
    std::uint8_t stopBits = 0;
    bool operator==(const SerialFrame&) const = default;
};

SerialFrame frameOf(const LineSettings& settings) noexcept;

// Whether a port asked for `settings` has been programmed, from the frame it
// reads back afterwards. A device with modem lines drives a line, and holds
// the frame asked for or cannot be programmed. One without them (a pty) has
// no line for a frame to shape: its driver keeps a frame of its own (a pty:
// 8 data bits, no parity) and takes the bytes all the same. The answer comes
// from the device alone, never from what an earlier run left set, so each run
// on it goes the same way.
bool frameTaken(const LineSettings& settings, const SerialFrame& held, bool hasModemLines) noexcept;

// CTS, DSR and CD as the device reports them. A device without modem lines
// (a pty, a file) reports all of them on.
struct ModemLines {
    bool cts = true;
    bool dsr = true;
    bool cd = true;
};

enum class SerialOpenFault : std::uint8_t { none, missing, busy };
enum class SendOutcome : std::uint8_t { sent, stalled, failed };

struct SerialCalls {
    // Whether the port's device exists at all, asked before anything else.
    bool (*present)(const std::string& path);
    // Opens for writing without waiting for carrier and without becoming the
    // controlling terminal: the handle, or Handle::none with the fault.
    Handle (*open)(const std::string& path, SerialOpenFault* fault);
    // Programs the frame; a handle that is no terminal keeps its own. False
    // when the device refuses the settings, or reads back a frame that
    // frameTaken does not take.
    bool (*configure)(Handle handle, const LineSettings& settings);
    ModemLines (*readLines)(Handle handle);
    // Sets DTR and RTS to exactly these states (where the device has them).
    void (*setControlLines)(Handle handle, bool dtr, bool rts);
    // Sends one byte once the device can take it; `stalled` when it takes
    // nothing for the transmit time-out, `failed` on a device error.
    SendOutcome (*send)(Handle handle, unsigned char byte);
    // Waits until the bytes handed over have left; false (and the rest
    // dropped) when they stopped leaving for the transmit time-out.
    bool (*drain)(Handle handle);
    void (*close)(Handle handle);
    void (*waitTick)();
    // The writer's lock when the handle is a regular file (lockIfRegularFile).
    FileFault (*lock)(Handle handle);
};

const SerialCalls& systemSerialCalls() noexcept;

// How long a device may take no byte at all before its send has stalled.
inline constexpr unsigned transmitTimeoutTicks = 182;  // about 10 s

}  // namespace flightplan::platform
