#pragma once
// The meaning of an errno value from a printer's open or write.
#include "platform/printer_device.h"

namespace flightplan::platform {

PrinterCallFault printerOpenFault(int error) noexcept;
PrinterCallFault printerWriteFault(int error) noexcept;

}  // namespace flightplan::platform
