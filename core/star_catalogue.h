#pragma once
// The 68 star systems every plan is drawn from, as ready-made lines of
// code page 437 text (byte F8h is the degree sign).
#include <array>
#include <string_view>

namespace flightplan {

struct StarCatalogue {
    static constexpr int size = 68;
    static const std::array<std::string_view, size> lines;

    // Inline: a lookup for every waypoint.
    static std::string_view lineAt(int index) { return lines.at(static_cast<std::size_t>(index)); }
};

}  // namespace flightplan
