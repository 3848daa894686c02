/*
 * Copies the arguments after the program's name, and recodes one to UTF-8 when localeCharset names
 * a charset; otherwise its bytes pass unchanged.
 */
#include "platform/argument_text.h"

#include "platform/linux/charset.h"

namespace flightplan::platform {

std::vector<std::string> commandLineArguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

std::string argumentText(std::string_view argument) {
    const std::string charset = localeCharset();
    if (charset.empty()) return std::string(argument);
    CharsetConverter toUtf8("UTF-8", charset);
    return toUtf8.convert(argument, "\xEF\xBF\xBD").text;
}

}  // namespace flightplan::platform
