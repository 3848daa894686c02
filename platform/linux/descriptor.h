#pragma once
// On Linux a handle is a file descriptor.
#include "platform/handle.h"

namespace flightplan::platform {

constexpr int descriptorOf(Handle handle) noexcept { return static_cast<int>(handle); }
constexpr Handle handleOf(int descriptor) noexcept { return static_cast<Handle>(descriptor); }

}  // namespace flightplan::platform
