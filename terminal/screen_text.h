#pragma once
// A frame as text: the final screen, for a run whose standard output is not
// the terminal it was drawn on, and the line just entered.
#include <string>

#include "terminal/display.h"

namespace flightplan::terminal {

// Rows 1 to the last one holding anything, trailing blanks removed, UTF-8,
// each row ended by LF.
std::string screenText(const ScreenFrame& frame);

// The rows up to the cursor, the cursor's row cut at the cursor, each but the
// last ended by LF, UTF-8: the prompt and the answer of a line just entered.
std::string textUpToCursor(const ScreenFrame& frame);

}  // namespace flightplan::terminal
