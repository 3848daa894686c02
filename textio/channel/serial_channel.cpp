#include "textio/channel/serial_channel.h"

#include <array>

#include "platform/signals.h"
#include "textio/channel/fault_table.h"
#include "textio/channel/serial_options.h"

namespace flightplan {

namespace {

struct SerialPortState {
    bool inUse = false;
    SerialOptions options;
    platform::Handle handle = platform::Handle::none;
};

std::array<SerialPortState, serialPortCount> ports;
const platform::SerialCalls* calls = &platform::systemSerialCalls();

SerialPortState& portAt(int port) { return ports.at(static_cast<std::size_t>(port - 1)); }

bool linesReady(const platform::ModemLines& lines, const SerialOptions& options) noexcept {
    return (options.ctsTimeout == 0 || lines.cts) && (options.dsrTimeout == 0 || lines.dsr) &&
           (options.cdTimeout == 0 || lines.cd);
}

// The watched lines are checked; after each failed check one tick passes, and
// after handshakeTicks of them the port has timed out.
bool waitForLines(const SerialPortState& port) {
    const unsigned ticks = handshakeTicks(port.options);
    for (unsigned waited = 0; waited < ticks; ++waited) {
        if (linesReady(calls->readLines(port.handle), port.options)) return true;
        calls->waitTick();
        platform::throwIfInterrupted();
    }
    return false;
}

void raiseControlLines(const SerialPortState& port) {
    calls->setControlLines(port.handle, true, port.options.raiseRts);
}

// Lines to DTR alone or all off, the device closed, the port free.
void releasePort(SerialPortState& port) {
    calls->setControlLines(port.handle, port.options.dtrAfterClose, false);
    calls->close(port.handle);
    port = SerialPortState{};
}

using SendCode = FaultCode<platform::SendOutcome>;
using OpenCode = FaultCode<platform::SerialOpenFault>;

constexpr std::array sendCodes{
    SendCode{platform::SendOutcome::stalled, ErrorCode::deviceTimeout},
    SendCode{platform::SendOutcome::failed, ErrorCode::deviceIoError},
};

// A port that is missing or cannot be opened is not there (68).
constexpr std::array openCodes{
    OpenCode{platform::SerialOpenFault::busy, ErrorCode::alreadyOpen},
};

void sendByte(SerialPortState& port, unsigned char byte, Site site) {
    raiseControlLines(port);
    if (!waitForLines(port)) raiseError(ErrorCode::deviceTimeout, site);
    if (const SendCode* row = rowFor(sendCodes, calls->send(port.handle, byte))) raiseError(row->code, site);
}

SerialPortState& openPortState(SerialChannel& channel, Site site) {
    if (channel.port < 1 || channel.port > serialPortCount) raiseError(ErrorCode::fileNotOpen, site);
    SerialPortState& port = portAt(channel.port);
    if (!port.inUse) raiseError(ErrorCode::fileNotOpen, site);
    return port;
}

}  // namespace

SerialChannel serialOpen(int port, std::string_view options, Site site) {
    if (port < 1 || port > serialPortCount) raiseError(ErrorCode::deviceUnavailable, site);
    const std::string path = platform::serialBinding(port);
    if (!calls->present(path)) raiseError(ErrorCode::deviceUnavailable, site);
    SerialPortState& state = portAt(port);
    if (state.inUse) raiseError(ErrorCode::alreadyOpen, site);
    const std::optional<SerialOptions> parsed = parseSerialOptions(options);
    if (!parsed) raiseError(ErrorCode::badFileName, site);

    platform::SerialOpenFault fault = platform::SerialOpenFault::none;
    const platform::Handle handle = calls->open(path, &fault);
    if (handle == platform::Handle::none) raiseError(codeFor(openCodes, fault, ErrorCode::deviceUnavailable), site);
    // A port bound to a file holds it against other writers, as a named file
    // does; one that another run is writing is left as it is.
    if (calls->lock(handle) == platform::FileFault::locked) {
        calls->close(handle);
        raiseError(ErrorCode::writeProtected, site);
    }
    SerialPortState opened{true, *parsed, handle};
    if (!calls->configure(handle, lineSettings(*parsed))) {
        releasePort(opened);
        raiseError(ErrorCode::deviceUnavailable, site);
    }
    raiseControlLines(opened);
    try {
        if (!waitForLines(opened)) {
            releasePort(opened);
            raiseError(ErrorCode::deviceTimeout, site);
        }
    } catch (const platform::Interrupted&) {
        releasePort(opened);
        throw;
    }
    state = opened;
    return {port, parsed->lineFeedAfterReturn};
}

void serialWrite(SerialChannel& channel, std::string_view text, Site site) {
    SerialPortState& port = openPortState(channel, site);
    for (const char byte : text) sendByte(port, static_cast<unsigned char>(byte), site);
}

void serialEndLine(SerialChannel& channel, Site site) {
    SerialPortState& port = openPortState(channel, site);
    sendByte(port, '\r', site);
    if (channel.lineFeedAfterReturn) sendByte(port, '\n', site);
}

void serialClose(SerialChannel& channel, Site site) {
    if (channel.port < 1 || channel.port > serialPortCount) return;
    SerialPortState& port = portAt(channel.port);
    if (!port.inUse) return;
    // The last bytes leave before the lines drop. The port is released even
    // when a signal ends that wait; once the run is ending by a signal, they
    // are not waited for.
    bool drained = true;
    {
        struct Release {
            SerialPortState& port;
            ~Release() { releasePort(port); }
        } release{port};
        if (platform::pendingTermination() == 0) drained = calls->drain(port.handle);
    }
    if (!drained) raiseError(ErrorCode::deviceTimeout, site);
}

void resetSerialPorts(const platform::SerialCalls& use) {
    for (SerialPortState& port : ports)
        if (port.inUse) releasePort(port);
    calls = &use;
}

}  // namespace flightplan
