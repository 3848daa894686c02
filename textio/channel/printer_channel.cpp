/*
 * Keeps the printers in one array shared by all channels and turns text into the bytes they get.
 * printerWrite adds the automatic line breaks and moves the column, then passes the result to
 * send, which opens the device when needed. Closing touches the device alone, so the column stays.
 */
#include "textio/channel/printer_channel.h"

#include <array>
#include <string>

#include "textio/channel/line_end.h"
#include "textio/channel/fault_table.h"

namespace flightplan {

namespace {

struct Printer {
    PrinterState state;
    platform::PrinterDevice device;
};

std::array<Printer, printerCount> printers;

constexpr std::uint16_t noAutomaticBreak = 255;

// Numbers start at 1; one outside 1 to 3 makes at() throw std::out_of_range.
Printer& printerAt(int printer) { return printers.at(static_cast<std::size_t>(printer - 1)); }

using PrinterFaultCode = FaultCode<platform::PrinterFault>;

constexpr std::array printerFaultCodes{
    PrinterFaultCode{platform::PrinterFault::outOfPaper, ErrorCode::outOfPaper},
    PrinterFaultCode{platform::PrinterFault::timeout, ErrorCode::deviceTimeout},
    PrinterFaultCode{platform::PrinterFault::ioError, ErrorCode::deviceIoError},
    PrinterFaultCode{platform::PrinterFault::locked, ErrorCode::writeProtected},
};

[[noreturn]] void raiseFault(platform::PrinterFault fault, Site site) {
    raiseError(codeFor(printerFaultCodes, fault, ErrorCode::deviceIoError), site);
}

void send(int printer, std::string_view bytes, Site site) {
    // An empty text must not open the device.
    if (bytes.empty()) return;
    platform::PrinterDevice& device = printerAt(printer).device;
    platform::PrinterFault fault = platform::PrinterFault::none;
    if (!device.isOpen()) fault = device.open(platform::printerBinding(printer));
    if (fault == platform::PrinterFault::none) fault = device.send(bytes);
    if (fault != platform::PrinterFault::none) raiseFault(fault, site);
}

// Column 0, and unless the width is 255 the CR LF that goes with it.
void lineBreak(PrinterState& state, std::string& out) {
    state.column = 0;
    if (state.width != noAutomaticBreak) out += fileLineEnd;
}

}  // namespace

void printerWrite(int printer, std::string_view text, Site site) {
    PrinterState& state = printerAt(printer).state;
    // The bytes with their automatic line breaks go out in one send; the
    // device sees them in the same order as one by one.
    std::string out;
    out.reserve(text.size() + 2);
    // At width 80 and column 75, ten bytes would end at 85, so they start on a new line. A text of
    // 100 bytes fits no line, so it starts at the current column and breaks at the width.
    if (state.column + text.size() > state.width && text.size() <= state.width) lineBreak(state, out);
    for (const char byte : text) {
        out += byte;
        // Control bytes take no column. Without the cast, bytes from 0x80 up would be negative
        // where char is signed and pass for control bytes.
        if (static_cast<unsigned char>(byte) < 0x20) continue;
        if (++state.column >= state.width) lineBreak(state, out);
    }
    send(printer, out, site);
}

void printerEndLine(int printer, Site site) {
    send(printer, fileLineEnd, site);
    // Not reached when the send raises, so the column then stays as it was.
    printerAt(printer).state.column = 0;
}

void printerClose(int printer, Site site) {
    const platform::PrinterFault fault = printerAt(printer).device.close();
    if (fault != platform::PrinterFault::none) raiseFault(fault, site);
}

PrinterState& printerState(int printer) { return printerAt(printer).state; }

void resetPrinters(const platform::PrinterCalls& calls) {
    for (Printer& printer : printers) {
        // Closed before the calls are exchanged, so a device ends with the calls it was opened
        // with; a fault is ignored.
        printer.device.close();
        printer.device.useCalls(calls);
        printer.state = PrinterState{};
    }
}

}  // namespace flightplan
