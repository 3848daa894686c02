/*
 * Builds the report line: code 11 with locator 50123 gives "Error 11 at pgm-ctr: 50123", with
 * locator 0 just "Error 11".
 */
#include "textio/frame/error_report.h"

namespace flightplan {

std::string errorReportText(const RunTimeError& error) {
    std::string text = "Error " + std::to_string(error.code);
    if (error.code < firstCodeWithoutLocator && error.locator != 0) {
        text += " at pgm-ctr: " + std::to_string(error.locator);
    }
    return text;
}

}  // namespace flightplan
