#pragma once
// The final screen as text, for a run whose standard output is not the
// terminal it was drawn on.
#include <string>

#include "platform/display.h"

namespace flightplan::platform {

// Rows 1 to the last one holding anything, trailing blanks removed, UTF-8,
// each row ended by LF.
std::string screenText(const ScreenFrame& frame);

}  // namespace flightplan::platform
