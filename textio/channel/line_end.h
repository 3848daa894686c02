#pragma once
// What ends a line in a file and on a device: CR LF.
#include <string_view>

namespace flightplan {

inline constexpr std::string_view fileLineEnd = "\r\n";

}  // namespace flightplan
