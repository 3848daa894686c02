#pragma once
// The plan of code 1234 with 5 waypoints, as each place shows it.
#include <string>
#include <string_view>

namespace flightplan::test {

inline constexpr std::string_view planInput = "1234\n5\n";

// The plan's bytes as a file holds them: code page 437, CR LF line ends.
std::string planFileBytes();

// The final screen after the plan, as the screen program writes it to a
// redirected standard output: UTF-8, trailing blanks dropped, LF line ends.
std::string planScreenText();

// The project's version, from the top-level build description.
std::string projectVersion();

}  // namespace flightplan::test
