#include "platform/argument_text.h"

namespace flightplan::platform {

// A page's text is UTF-8.
std::string argumentText(std::string_view argument) { return std::string(argument); }

}  // namespace flightplan::platform
