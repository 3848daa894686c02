#pragma once
// The plan's random source: a 32-bit linear congruential generator seeded
// with the bit pattern of a single, so every single gives its own sequence.
#include <bit>
#include <cmath>
#include <cstdint>

namespace flightplan {

class RandomSource {
public:
    static constexpr std::uint32_t multiplier = 134775813u;
    static constexpr std::uint32_t increment = 1u;

    void seed(float value) noexcept { state_ = std::bit_cast<std::uint32_t>(value); }

    // Advances once; returns the top 31 bits of the new state times 2^-31,
    // exactly (a double holds 31 significant bits without rounding).
    double nextFraction() noexcept {
        state_ = state_ * multiplier + increment;  // wraps modulo 2^32
        return static_cast<double>(state_ >> 1) * 0x1p-31;
    }

    // The largest whole number not greater than x.
    static double roundDown(double x) noexcept { return std::floor(x); }

    // roundDown(n × nextFraction()) in whole numbers: the fraction is the top
    // 31 bits of the state over 2^31, so the product is exact in both forms.
    std::uint32_t nextBelow(std::uint32_t n) noexcept {
        state_ = state_ * multiplier + increment;
        return static_cast<std::uint32_t>((std::uint64_t{n} * (state_ >> 1)) >> 31);
    }

    std::uint32_t state() const noexcept { return state_; }

private:
    std::uint32_t state_ = 0xFFFFFFFFu;
};

}  // namespace flightplan
