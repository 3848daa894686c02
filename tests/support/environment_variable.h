#pragma once
// Setting and removing an environment variable on every system the tests
// run on (Windows' C library has neither setenv nor unsetenv).
#include <cstdlib>

namespace flightplan::support {

inline void setVariable(const char* name, const char* value) {
#ifdef _WIN32
    _putenv_s(name, value);
#else
    ::setenv(name, value, 1);
#endif
}

// On Windows an empty value removes the variable.
inline void unsetVariable(const char* name) {
#ifdef _WIN32
    _putenv_s(name, "");
#else
    ::unsetenv(name);
#endif
}

}  // namespace flightplan::support
