#pragma once
// Printers 1 to 3 ("LPT1:" to "LPT3:"). A channel is bound to a printer
// without any system call; the printer's device or command is opened at its
// first byte. The column is per printer and carries over from one channel to
// the next; after `width` printable bytes a line break (CR LF) comes by
// itself, and a text that would run past the width starts on a new line.
#include <cstdint>
#include <string_view>

#include "platform/printer_device.h"
#include "textio/error_state.h"

namespace flightplan {

struct PrinterState {
    std::uint16_t column = 0;
    std::uint16_t width = 80;  // 255: no automatic line break
};

inline constexpr int printerCount = 3;

// Failures: 27 out of paper, 57 a device error or failed write, 24 a printer
// that does not answer in time or cannot be opened, 70 a bound file that
// another run is writing.
void printerWrite(int printer, std::string_view text, Site site = std::source_location::current());

// CR LF, then column 0.
void printerEndLine(int printer, Site site = std::source_location::current());

// A channel on this printer closes: the device is closed (reopened at the next
// byte), a command is waited for; a command's failure exit is 57.
void printerClose(int printer, Site site = std::source_location::current());

// For tests: the state of printer n (1 to 3), and program-start state for all
// printers with their devices closed, using these calls from now on.
PrinterState& printerState(int printer);
void resetPrinters(const platform::PrinterCalls& calls = platform::systemPrinterCalls());

}  // namespace flightplan
