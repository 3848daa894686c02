#pragma once
// "NULL:": takes everything, sends nothing.
#include <string_view>

#include "textio/error_state.h"

namespace flightplan {

struct NullDevice {
    void write(std::string_view, Site) noexcept {}
    void endLine(Site) noexcept {}
    void close(Site) noexcept {}
};

}  // namespace flightplan
