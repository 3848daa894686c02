#pragma once
// The 68 star-system lines of the plan, typed here once from the system's own
// list, apart from the program's catalogue: what every test that sees a plan
// expects its waypoint lines to be.
#include <string>
#include <string_view>

namespace flightplan::support {

inline constexpr int catalogueSize = 68;

// Line `index` (0 to 67) as the plan file gets it, in code page 437: the
// degree sign is the one byte F8h.
std::string_view catalogueLine(int index);

// A line of code page 437 text as a UTF-8 terminal shows it, trailing blanks
// dropped. Plan text holds no byte outside ASCII but the degree sign.
std::string shownOnScreen(std::string line);

}  // namespace flightplan::support
