#include "platform/argument_text.h"

#include <windows.h>

namespace {

// What the C runtime's own start-up hands it for the wide arguments.
struct StartupInfo {
    int newMode;
};

}  // namespace

// The C runtime's split of the UTF-16 command line, by the rules the narrow
// argv follows (msvcrt exports it; MinGW's headers do not declare it).
extern "C" __declspec(dllimport) int __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** environment,
                                                    int expandWildcards, StartupInfo* startup);

namespace flightplan::platform {

namespace {

// Without best fit: CP_UTF8 has a character for every UTF-16 one, and a
// lone surrogate becomes U+FFFD.
std::string utf8From(const wchar_t* wide) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return {};
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), size, nullptr, nullptr);
    utf8.pop_back();  // the terminating zero
    return utf8;
}

}  // namespace

std::vector<std::string> commandLineArguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = nullptr;
    wchar_t** environment = nullptr;
    StartupInfo startup{0};
    if (__wgetmainargs(&count, &wide, &environment, 0, &startup) < 0 || wide == nullptr || count != argc)
        return {argv + 1, argv + argc};  // as the narrow ones came, should the runtime fail
    std::vector<std::string> arguments;
    for (int at = 1; at < count; ++at) arguments.push_back(utf8From(wide[at]));
    return arguments;
}

// The arguments are UTF-8 already.
std::string argumentText(std::string_view argument) { return std::string(argument); }

}  // namespace flightplan::platform
