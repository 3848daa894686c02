#pragma once
// The command line's arguments as text. They come in the system's charset
// for text, as typed keys do; the line editor reads text as UTF-8.
#include <string>
#include <string_view>
#include <vector>

namespace flightplan::platform {

// The arguments after the program's name (main's argc and argv), as the
// system hands them: argv's bytes on Linux; on Windows the UTF-16 command
// line, split by the C runtime's rules, as UTF-8 (the narrow argv would hold
// the ANSI code page's look-alikes of other characters).
std::vector<std::string> commandLineArguments(int argc, char** argv);

// `argument`, one of commandLineArguments, as UTF-8; a byte that is no
// character of the system's charset becomes U+FFFD, a key without a
// character.
std::string argumentText(std::string_view argument);

}  // namespace flightplan::platform
