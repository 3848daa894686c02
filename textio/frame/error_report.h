#pragma once
// The run-time error report: "Error", the code, and for codes below 241 the
// locator after " at pgm-ctr:", each number as its sign blank and digits.
#include <string>

#include "textio/error_state.h"

namespace flightplan {

std::string errorReportText(const RunTimeError& error);

}  // namespace flightplan
