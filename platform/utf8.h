#pragma once
// Characters as UTF-8, the form text crosses the terminal device in.
#include <string>

namespace flightplan::platform {

// Appends a character as UTF-8.
void appendUtf8(std::string& out, char32_t character);

}  // namespace flightplan::platform
