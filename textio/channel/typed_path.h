#pragma once
// A typed file name (code page 437 bytes) as the path handed to the file
// system: UTF-8, letters in the case they were typed, ending at the first
// zero byte as a zero-terminated name does.
#include <string>
#include <string_view>

namespace flightplan {

std::string pathFromTypedName(std::string_view typed);

}  // namespace flightplan
