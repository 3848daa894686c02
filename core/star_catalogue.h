#pragma once
// The 68 star systems every plan is drawn from, as ready-made lines of
// code page 437 text (byte F8h is the degree sign).
#include <array>
#include <string_view>

namespace flightplan {

struct StarCatalogue {
    static constexpr int size = 68;
    static std::string_view lineAt(int index);
};

}  // namespace flightplan
