#pragma once
// The run-time error report as a program shows it.
#include <string>
#include <string_view>

namespace flightplan::support {

// Whether `text` holds the report of error `code`: "Error CODE at pgm-ctr: "
// followed by the locator's digits.
inline bool reportsError(std::string_view text, int code) {
    const std::string report = "Error " + std::to_string(code) + " at pgm-ctr: ";
    for (auto at = text.find(report); at != std::string_view::npos; at = text.find(report, at + 1)) {
        const auto digit = at + report.size();
        if (digit < text.size() && text[digit] >= '0' && text[digit] <= '9') return true;
    }
    return false;
}

}  // namespace flightplan::support
