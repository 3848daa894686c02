#pragma once
// On Windows a handle is a system HANDLE; INVALID_HANDLE_VALUE and a null
// handle are both Handle::none.
#include <cstdint>
#include <string>

#include <windows.h>

#include "platform/handle.h"

namespace flightplan::platform {

inline HANDLE systemHandle(Handle handle) noexcept {
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(handle));
}

inline Handle handleOf(HANDLE handle) noexcept {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return Handle::none;
    return static_cast<Handle>(reinterpret_cast<std::intptr_t>(handle));
}

// A UTF-8 path for the wide calls; names Windows reserves (NUL, CON, COM1...)
// reach its devices.
std::wstring widePath(const char* utf8);

}  // namespace flightplan::platform
