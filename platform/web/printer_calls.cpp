#include <map>
#include <string>
#include <vector>

#include "platform/printer_device.h"
#include "platform/web/page_bridge.h"
#include "platform/web/tick_wait.h"

// A page's printers are the browser's print dialog: what a printer is sent
// is collected and, when the printer is closed, put before that dialog.
namespace flightplan::platform {

namespace {

std::map<std::intptr_t, std::vector<std::uint8_t>> printouts;
std::intptr_t lastPrinterHandle = 0;

Handle openPrinter(const char*, bool, PrinterCallFault*) {
    printouts[++lastPrinterHandle] = {};
    return Handle{lastPrinterHandle};
}

std::int64_t writePrinter(Handle handle, const char* bytes, std::size_t size, PrinterCallFault*) {
    auto& printout = printouts[static_cast<std::intptr_t>(handle)];
    printout.insert(printout.end(), bytes, bytes + size);
    return static_cast<std::int64_t>(size);
}

std::optional<PrinterStatus> printerStatus(Handle) { return PrinterStatus{}; }

bool closePrinter(Handle handle) {
    const auto found = printouts.find(static_cast<std::intptr_t>(handle));
    if (found == printouts.end()) return true;
    page::printText(found->second.data(), found->second.size());
    printouts.erase(found);
    return true;
}

void waitPrinterTick() { waitOneTick(); }

// A printout is the page's own: nobody else writes it.
FileFault lockPrinter(Handle) { return FileFault::none; }

constexpr PrinterCalls pagePrinterCalls{openPrinter,  writePrinter,    printerStatus,
                                        closePrinter, waitPrinterTick, lockPrinter};

}  // namespace

std::string defaultPrinterPath(int printer) { return "LPT" + std::to_string(printer); }

const PrinterCalls& systemPrinterCalls() noexcept { return pagePrinterCalls; }

// A page runs no commands.
Handle startPrinterCommand(const std::string&, Process&) { return Handle::none; }

std::optional<PrinterFault> printerCommandExit(Process) { return PrinterFault::none; }

}  // namespace flightplan::platform
