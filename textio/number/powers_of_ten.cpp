/*
 * Builds powers of ten by multiplying table entries picked by the binary digits of the exponent.
 * Arguments are first brought into the range the table covers, and negative ones become a
 * reciprocal.
 */
#include "textio/number/powers_of_ten.h"

#include <array>
#include <cstdint>

namespace flightplan {

namespace {

constexpr std::array<std::int64_t, 8> smallPowers = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

// 10^(8 x 2^i), each the nearest extended value; 10^8 and 10^16 are exact.
constexpr std::array<Extended, 10> largePowers = {{
    {0xBEBC200000000000u, 0x4019},  // 10^8
    {0x8E1BC9BF04000000u, 0x4034},  // 10^16
    {0x9DC5ADA82B70B59Eu, 0x4069},  // 10^32
    {0xC2781F49FFCFA6D5u, 0x40D3},  // 10^64
    {0x93BA47C980E98CE0u, 0x41A8},  // 10^128
    {0xAA7EEBFB9DF9DE8Eu, 0x4351},  // 10^256
    {0xE319A0AEA60E91C7u, 0x46A3},  // 10^512
    {0xC976758681750C17u, 0x4D48},  // 10^1024
    {0x9E8B3B5DC53D5DE5u, 0x5A92},  // 10^2048
    {0xC46052028A20979Bu, 0x7525},  // 10^4096
}};

constexpr Extended bound{0xDE0B6B3A76400000u, 0x403A};  // 10^18

// m % 8 picks the small power and each set bit of m / 8 a large one: 100 is 4 + 8 x 12, giving
// 10^4 x 10^32 x 10^64. Each product may round, so reordering the factors can change the last
// bits.
Extended productOfTable(int m) {
    Extended power = extendedFromInteger(smallPowers[static_cast<std::size_t>(m % 8)]);
    for (int bits = m / 8, i = 0; bits != 0; bits >>= 1, ++i) {
        if (bits & 1) power = multiply(power, largePowers[static_cast<std::size_t>(i)]);
    }
    return power;
}

}  // namespace

Extended powerOfTen(int m) {
    if (m < 0) return divide(extendedFromInteger(1), powerOfTen(-m));
    // This limit also keeps the table index within its ten entries.
    if (m > largestPowerOfTenArgument) return Extended{1ull << 63, extendedMaxExponent};
    // Past 10^4096 the table's last entry is taken once and the rest built as usual.
    if (m > 4096) return multiply(largePowers.back(), productOfTable(m - 4096));
    return productOfTable(m);
}

Extended eighteenDigitBound() { return bound; }

}  // namespace flightplan
