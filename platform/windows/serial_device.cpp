/*
 * Drives a serial port, or a plain file named in its place, through a table of calls: open,
 * configure, send byte by byte, drain, close. Port-only calls fail on a file, and the code takes
 * that as nothing to set or wait for. Sending and draining are cut into ticks, so that an end
 * request, thrown by throwIfInterrupted, is noticed between them.
 */
#include "platform/serial_device.h"

#include <array>
#include <climits>

#include <windows.h>

#include "platform/file_services.h"
#include "platform/signals.h"
#include "platform/windows/system_handle.h"
#include "platform/windows/tick_wait.h"

namespace flightplan::platform {

namespace {

constexpr std::array<BYTE, 5> parityCodes{NOPARITY, ODDPARITY, EVENPARITY, MARKPARITY, SPACEPARITY};  // by Parity

bool isDevicePath(const std::wstring& path) { return path.rfind(L"\\\\.\\", 0) == 0; }

bool portPresent(const std::string& path) {
    const std::wstring wide = widePath(path.c_str());
    if (isDevicePath(wide)) {
        wchar_t target[512];
        // QueryDosDeviceW wants the bare name, so the four characters of the prefix are skipped:
        // \\.\COM3 is looked up as COM3. The port is not opened for this.
        return QueryDosDeviceW(wide.c_str() + 4, target, 512) != 0;
    }
    return GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The port is opened unshared, for reading and writing. Only a refusal for access or sharing leads
// to the second, write-only try; if that fails too the port is busy, while any other first error
// counts as missing.
Handle openPort(const std::string& path, SerialOpenFault* fault) {
    const HANDLE port = CreateFileW(widePath(path.c_str()).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    if (port != INVALID_HANDLE_VALUE) return handleOf(port);
    const DWORD error = GetLastError();
    // A file named in place of a port is written, not read.
    if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) {
        const HANDLE file = CreateFileW(widePath(path.c_str()).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE) return handleOf(file);
        *fault = SerialOpenFault::busy;
    } else {
        *fault = SerialOpenFault::missing;
    }
    return Handle::none;
}

// One tick per write, so the send can look at the signal note between tries.
constexpr COMMTIMEOUTS tickTimeouts{MAXDWORD, 0, 0, 0, 55};

bool configurePort(Handle handle, const LineSettings& settings) {
    const HANDLE port = systemHandle(handle);
    // GetCommState needs the length set first; it then fills the rest, so fields not assigned
    // below keep the port's present values.
    DCB frame{};
    frame.DCBlength = sizeof frame;
    if (!GetCommState(port, &frame)) return true;  // no port: a file keeps its own
    frame.BaudRate = settings.speed;
    frame.ByteSize = settings.dataBits;
    // The parity value is used as an index, so it must lie between 0 and 4.
    frame.Parity = parityCodes[static_cast<std::size_t>(settings.parity)];
    frame.StopBits = settings.stopBits == 2 ? TWOSTOPBITS : ONESTOPBIT;
    frame.fBinary = TRUE;
    frame.fParity = settings.checkParity;
    frame.fOutxCtsFlow = settings.ctsFlowControl;
    frame.fOutxDsrFlow = FALSE;
    frame.fDsrSensitivity = FALSE;
    frame.fDtrControl = DTR_CONTROL_ENABLE;
    // Plain enable, not handshake, leaves RTS for setPortLines to switch.
    frame.fRtsControl = RTS_CONTROL_ENABLE;
    // With XON/XOFF off, those two byte values pass as ordinary data.
    frame.fOutX = frame.fInX = FALSE;
    frame.fNull = FALSE;
    frame.fAbortOnError = FALSE;
    COMMTIMEOUTS timeouts = tickTimeouts;
    if (!SetCommState(port, &frame) || !SetCommTimeouts(port, &timeouts)) return false;
    PurgeComm(port, PURGE_RXCLEAR);  // nothing received before the open counts
    return true;
}

ModemLines readPortLines(Handle handle) {
    DWORD status = 0;
    if (!GetCommModemStatus(systemHandle(handle), &status)) return {};  // no modem lines: all on
    return {(status & MS_CTS_ON) != 0, (status & MS_DSR_ON) != 0, (status & MS_RLSD_ON) != 0};
}

void setPortLines(Handle handle, bool dtr, bool rts) {
    const HANDLE port = systemHandle(handle);
    EscapeCommFunction(port, dtr ? SETDTR : CLRDTR);
    EscapeCommFunction(port, rts ? SETRTS : CLRRTS);
}

SendOutcome sendByte(Handle handle, unsigned char byte) {
    for (unsigned waited = 0; waited < transmitTimeoutTicks; ++waited) {
        DWORD written = 0;
        // A time-out is no failure here: it leaves written at 0 and the loop tries again, up to
        // transmitTimeoutTicks times.
        if (!WriteFile(systemHandle(handle), &byte, 1, &written, nullptr)) return SendOutcome::failed;
        if (written == 1) return SendOutcome::sent;
        throwIfInterrupted();
    }
    return SendOutcome::stalled;
}

// The queue leaves at the line's own pace; the wait gives up only when it
// stops shrinking for the transmit time-out, and drops what is left.
bool drainPort(Handle handle) {
    const HANDLE port = systemHandle(handle);
    // The largest value makes the first reading count as progress. Queue lengths of 40, 38, 38, 38
    // then give still as 0, 0, 1, 2.
    DWORD before = MAXDWORD;
    COMSTAT status{};
    DWORD errors = 0;
    for (unsigned still = 0; ClearCommError(port, &errors, &status) && status.cbOutQue > 0; before = status.cbOutQue) {
        still = status.cbOutQue < before ? 0 : still + 1;
        if (still == transmitTimeoutTicks) {
            PurgeComm(port, PURGE_TXCLEAR | PURGE_TXABORT);
            return false;
        }
        waitOneTick();
        throwIfInterrupted();
    }
    return true;
}

void closePort(Handle handle) { CloseHandle(systemHandle(handle)); }
void tick() { waitOneTick(); }

constexpr SerialCalls systemCalls{portPresent, openPort,  configurePort, readPortLines, setPortLines,
                                  sendByte,    drainPort, closePort,     tick,          lockIfRegularFile};

}  // namespace

// The prefix is needed from COM10 on, where the bare name does not open the port.
std::string defaultSerialPath(int port) { return "\\\\.\\COM" + std::to_string(port); }

const SerialCalls& systemSerialCalls() noexcept { return systemCalls; }

}  // namespace flightplan::platform
