/*
 * Recomputes the waypoint draw in plain 64-bit arithmetic: the code's bits seed the state, each
 * draw steps it once, and the scaled result becomes a catalogue index unless it repeats the one
 * before.
 */
#include "support/plan_model.h"

#include <cstring>

namespace flightplan::support {

namespace {

constexpr std::uint64_t modulus = std::uint64_t{1} << 32;
constexpr std::uint64_t fractionScale = std::uint64_t{1} << 31;

}  // namespace

ModelSource::ModelSource(float seed) {
    std::uint32_t bits;
    static_assert(sizeof bits == sizeof seed);
    // Copies the bits instead of converting the value: 1.0f gives 3F800000h, not 1.
    std::memcpy(&bits, &seed, sizeof bits);
    state_ = bits;
}

std::uint32_t ModelSource::step() {
    // Both factors are below 2^32: the product is exact in 64 bits.
    state_ = (state_ * 134775813u + 1) % modulus;
    return state();
}

std::uint32_t ModelSource::below(std::uint32_t n) {
    const std::uint64_t k = step() / 2;  // the top 31 bits
    // With k below 2^31 the product fits in 64 bits; k = 2^30 and n = 68 give 34.
    return static_cast<std::uint32_t>(k * n / fractionScale);
}

std::vector<int> modelledWaypoints(float code, std::size_t count) {
    ModelSource source(code);
    std::vector<int> indices;
    int previous = 0;
    while (indices.size() < count) {
        const int index = static_cast<int>(source.below(68));
        if (index != previous) indices.push_back(previous = index);
    }
    return indices;
}

}  // namespace flightplan::support
