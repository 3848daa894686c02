#pragma once
// The plan's random draw restated from its definition, apart from the
// program's code, for plans too long to work out by hand: a 32-bit linear
// congruential generator (state × 134,775,813 + 1, modulo 2^32) seeded with
// the bit pattern of the code as a single; each draw's fraction is the new
// state's top 31 bits over 2^31.
#include <cstdint>
#include <vector>

namespace flightplan::support {

class ModelSource {
public:
    explicit ModelSource(float seed);

    // Steps once; the new state.
    std::uint32_t step();
    // Steps once; the largest whole number not above n times the fraction.
    std::uint32_t below(std::uint32_t n);

    std::uint32_t state() const { return static_cast<std::uint32_t>(state_); }

private:
    std::uint64_t state_;  // always below 2^32
};

// The catalogue indices of the first `count` waypoints a code gives: a draw
// equal to the index before (0 before the first) is drawn again.
std::vector<int> modelledWaypoints(float code, std::size_t count);

}  // namespace flightplan::support
