#include "platform/argument_text.h"

namespace flightplan::platform {

std::vector<std::string> commandLineArguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

// A page's text is UTF-8.
std::string argumentText(std::string_view argument) { return std::string(argument); }

}  // namespace flightplan::platform
