/*
 * Re-encodes an argument from the ANSI code page to UTF-8 by way of UTF-16, each conversion called
 * once to measure and once to fill.
 */
#include "platform/argument_text.h"

#include <windows.h>

namespace flightplan::platform {

// The C runtime hands main its arguments in the ANSI code page.
std::string argumentText(std::string_view argument) {
    const int size = static_cast<int>(argument.size());
    const int wideSize = MultiByteToWideChar(CP_ACP, 0, argument.data(), size, nullptr, 0);
    // Zero means failure or an empty argument: either way the bytes come back unchanged.
    if (wideSize <= 0) return std::string(argument);
    std::wstring wide(static_cast<std::size_t>(wideSize), L'\0');
    MultiByteToWideChar(CP_ACP, 0, argument.data(), size, wide.data(), wideSize);
    const int utf8Size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideSize, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(utf8Size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideSize, utf8.data(), utf8Size, nullptr, nullptr);
    return utf8;
}

}  // namespace flightplan::platform
