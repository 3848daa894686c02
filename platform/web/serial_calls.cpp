/*
 * Answers the serial calls for a system without ports: no port is found, and opening one reports
 * it as missing. The remaining calls complete the table with fixed answers, apart from the tick
 * wait, which really waits.
 */
#include <string>

#include "platform/serial_device.h"
#include "platform/web/tick_wait.h"

// A page has no serial ports: none is present.
namespace flightplan::platform {

namespace {

bool present(const std::string&) { return false; }
Handle open(const std::string&, SerialOpenFault* fault) {
    *fault = SerialOpenFault::missing;
    // The fault is set along with the empty handle, so the caller learns why there is none.
    return Handle::none;
}
bool configure(Handle, const LineSettings&) { return false; }
ModemLines readLines(Handle) { return {}; }
void setControlLines(Handle, bool, bool) {}
SendOutcome send(Handle, unsigned char) { return SendOutcome::failed; }
bool drain(Handle) { return false; }
void close(Handle) {}
void waitSerialTick() { waitOneTick(); }
FileFault lock(Handle) { return FileFault::none; }

// The entries are matched by position, so their order must follow the members of SerialCalls.
constexpr SerialCalls pageSerialCalls{present, open,  configure, readLines,      setControlLines,
                                      send,    drain, close,     waitSerialTick, lock};

}  // namespace

std::string defaultSerialPath(int port) { return "COM" + std::to_string(port); }

const SerialCalls& systemSerialCalls() noexcept { return pageSerialCalls; }

}  // namespace flightplan::platform
