#pragma once
// "LPT1:" to "LPT3:": the printer's own write, line end and close.
#include <string_view>

#include "textio/channel/printer_channel.h"

namespace flightplan {

struct PrinterOutput {
    int printer;  // 1 to 3

    void write(std::string_view bytes, Site site) { printerWrite(printer, bytes, site); }
    void endLine(Site site) { printerEndLine(printer, site); }
    void close(Site site) { printerClose(printer, site); }
};

}  // namespace flightplan
