#pragma once
// The status of a Linux parallel printer device, through the lp driver's
// status query (LPGETSTATUS).
#include <optional>

#include "platform/printer_device.h"

namespace flightplan::platform {

// What the status byte says.
PrinterStatus decodePrinterStatus(int statusByte) noexcept;

// None when the device does not answer the query (a file, a FIFO).
std::optional<PrinterStatus> queryPrinterStatus(int descriptor) noexcept;

}  // namespace flightplan::platform
