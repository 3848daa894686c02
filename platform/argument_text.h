#pragma once
// The command line's arguments as text. They come in the system's charset
// for text, as typed keys do; the line editor reads text as UTF-8.
#include <string>
#include <string_view>

namespace flightplan::platform {

// `argument` as UTF-8; a byte that is no character of the system's charset
// becomes U+FFFD, a key without a character.
std::string argumentText(std::string_view argument);

}  // namespace flightplan::platform
