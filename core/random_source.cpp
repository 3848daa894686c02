#include "core/random_source.h"

#include <bit>
#include <cmath>

namespace flightplan {

void RandomSource::seed(float value) noexcept { state_ = std::bit_cast<std::uint32_t>(value); }

double RandomSource::nextFraction() noexcept {
    state_ = state_ * multiplier + increment;  // wraps modulo 2^32
    return static_cast<double>(state_ >> 1) * 0x1p-31;  // exact: 31 bits fit a double
}

double RandomSource::roundDown(double x) noexcept { return std::floor(x); }

}  // namespace flightplan
