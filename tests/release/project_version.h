#pragma once
// The project's version, from the top-level build description.
#include <regex>
#include <string>

#include "support/temp_folder.h"

namespace flightplan {

inline std::string projectVersion() {
    const std::string build = support::contentsOf(FLIGHTPLAN_SOURCE_DIR "/CMakeLists.txt");
    std::smatch match;
    std::regex_search(build, match, std::regex{R"(project\(flightplan VERSION ([0-9.]+))"});
    return match.size() > 1 ? match[1].str() : std::string{"(no version found)"};
}

}  // namespace flightplan
