#pragma once
// "COM1:" to "COM4:": the serial port's own write, line end and close.
#include <string_view>

#include "textio/channel/serial_channel.h"

namespace flightplan {

struct SerialOutput {
    SerialChannel port;

    void write(std::string_view bytes, Site site) { serialWrite(port, bytes, site); }
    void endLine(Site site) { serialEndLine(port, site); }
    void close(Site site) { serialClose(port, site); }
};

}  // namespace flightplan
