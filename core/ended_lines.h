#pragma once
// The catalogue's lines, each followed by one target's line end, in slots of
// a fixed size: a whole line is written with one copy of its slot, of the
// slot's full size, and the output then moves on by the line's own length.
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/star_catalogue.h"

namespace flightplan {

class EndedLines {
public:
    static constexpr std::size_t slotSize = 32;

    // Whether every line with `lineEnd` fits a slot.
    static bool fit(std::string_view lineEnd) noexcept { return longestLine() + lineEnd.size() <= slotSize; }

    // Only when fit(lineEnd).
    explicit EndedLines(std::string_view lineEnd) noexcept {
        for (std::size_t index = 0; index < StarCatalogue::lines.size(); ++index) {
            const std::string_view line = StarCatalogue::lines[index];
            char* const slot = slots_[index].data();
            std::memcpy(slot, line.data(), line.size());
            std::memcpy(slot + line.size(), lineEnd.data(), lineEnd.size());
            lengths_[index] = static_cast<std::uint8_t>(line.size() + lineEnd.size());
        }
    }

    // Writes line `index` with its line end at `out`, which has room for a
    // whole slot; returns the end of the line.
    char* put(std::uint32_t index, char* out) const noexcept {
        std::memcpy(out, slots_[index].data(), slotSize);
        return out + lengths_[index];
    }

private:
    static std::size_t longestLine() noexcept {
        std::size_t longest = 0;
        for (const std::string_view line : StarCatalogue::lines)
            longest = line.size() > longest ? line.size() : longest;
        return longest;
    }

    std::array<std::array<char, slotSize>, StarCatalogue::size> slots_{};
    std::array<std::uint8_t, StarCatalogue::size> lengths_{};
};

}  // namespace flightplan
