#pragma once
// The Linux side of a serial port: its binding, the termios frame, the modem
// control lines (TIOCMGET, TIOCMBIS, TIOCMBIC) and a bounded byte send, as a
// table of calls so the handshake can be tested against a fake port.
#include <cstdint>
#include <string>

#include <termios.h>

namespace flightplan::platform {

// Port n (1 to 4) is FLIGHTPLAN_COMn when that is set and not empty, else
// /dev/ttyS(n-1).
std::string serialBinding(int port);
std::string serialBindingFrom(int port, const char* value);

enum class Parity : std::uint8_t { none, odd, even, mark, space };

struct LineSettings {
    std::uint32_t speed = 300;  // bit/s
    Parity parity = Parity::even;
    std::uint8_t dataBits = 7;
    std::uint8_t stopBits = 2;
    bool checkParity = false;    // parity checking of received bytes
    bool hangUpOnClose = true;   // the device drops DTR when it is closed
    // The device itself holds each byte back while CTS is off, so bytes
    // already queued honour the handshake too.
    bool ctsFlowControl = true;
};

// CTS, DSR and CD as the device reports them. A device without modem lines
// (a pty, a file) reports all of them on.
struct ModemLines {
    bool cts = true;
    bool dsr = true;
    bool cd = true;
};

// Sets the frame, raw mode, CLOCAL, CRTSCTS and HUPCL in `mode`, keeping its other
// flags; false for a speed or word length the device cannot have.
bool applyLineSettings(termios& mode, const LineSettings& settings) noexcept;

enum class SerialOpenFault : std::uint8_t { none, missing, busy };
enum class SendOutcome : std::uint8_t { sent, stalled, failed };

struct SerialCalls {
    // Whether the port's device exists at all, asked before anything else.
    bool (*present)(const std::string& path);
    // Opens for writing without waiting for carrier and without becoming the
    // controlling terminal: the handle, or -1 with the fault.
    int (*open)(const std::string& path, SerialOpenFault* fault);
    // Programs the frame; a handle that is no terminal keeps its own. False
    // when the device refuses the settings.
    bool (*configure)(int handle, const LineSettings& settings);
    ModemLines (*readLines)(int handle);
    // Sets DTR and RTS to exactly these states (where the device has them).
    void (*setControlLines)(int handle, bool dtr, bool rts);
    // Sends one byte once the device can take it; `stalled` when it takes
    // nothing for the transmit time-out, `failed` on a device error.
    SendOutcome (*send)(int handle, unsigned char byte);
    // Waits until the bytes handed over have left; false (and the rest
    // dropped) when they stopped leaving for the transmit time-out.
    bool (*drain)(int handle);
    void (*close)(int handle);
    void (*waitTick)();
};

const SerialCalls& systemSerialCalls() noexcept;

// How long a device may take no byte at all before its send has stalled.
inline constexpr unsigned transmitTimeoutTicks = 182;  // about 10 s

}  // namespace flightplan::platform
