#pragma once
// An open file, device, pipe or terminal as the port knows it (a file
// descriptor, a system handle). Opaque above the port: only the port that
// made a handle looks inside it.
#include <cstdint>

namespace flightplan::platform {

enum class Handle : std::intptr_t { none = -1 };

// A process the port started (a printer's command), opaque in the same way.
enum class Process : std::intptr_t { none = -1 };

}  // namespace flightplan::platform
