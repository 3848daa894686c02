/*
 * Asks the lp driver for the printer's status byte and decodes it: paper first, then the error
 * line, then readiness.
 */
#include "platform/linux/printer_status.h"

#include <linux/lp.h>
#include <sys/ioctl.h>

namespace flightplan::platform {

PrinterStatus decodePrinterStatus(int statusByte) noexcept {
    if (statusByte & LP_POUTPA) return {PrinterFault::outOfPaper, false};
    // LP_PERRORP is active low: a clear bit means an error.
    if (!(statusByte & LP_PERRORP)) return {PrinterFault::ioError, false};
    return {PrinterFault::none, (statusByte & LP_PBUSY) && (statusByte & LP_PSELECD)};
}

std::optional<PrinterStatus> queryPrinterStatus(int descriptor) noexcept {
    int statusByte = 0;
    if (::ioctl(descriptor, LPGETSTATUS, &statusByte) < 0) return std::nullopt;
    return decodePrinterStatus(statusByte);
}

}  // namespace flightplan::platform
