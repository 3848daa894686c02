/*
 * Maps an environment value to a Switch by its first character alone, so "yes" and "Y" agree while
 * "1" and "on" stay with detection.
 */
#include "platform/environment.h"

#include <cstdlib>

namespace flightplan::platform {

Switch switchFromValue(const char* value) noexcept {
    if (value == nullptr) return Switch::detect;
    // An empty value is its terminator here, which falls to the default.
    switch (*value) {
    case 'T':
    case 't':
    case 'Y':
    case 'y':
        return Switch::yes;
    case 'F':
    case 'f':
    case 'N':
    case 'n':
        return Switch::no;
    default:
        return Switch::detect;
    }
}

Switch environmentSwitch(const char* name) noexcept { return switchFromValue(std::getenv(name)); }

}  // namespace flightplan::platform
