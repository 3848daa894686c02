#pragma once
// Deterministic random operands for the engine comparisons: the same sequence
// on every machine (mt19937_64 is fully specified; no library distributions).
#include <bit>
#include <cstdint>
#include <random>
#include <string>

#include "textio/number/extended.h"

namespace flightplan {

class RandomValues {
public:
    explicit RandomValues(std::uint64_t seed) : bits_(seed) {}

    std::uint64_t next() { return bits_(); }
    std::uint64_t below(std::uint64_t n) { return bits_() % n; }

    // Exponents from the whole range, crowded at the ends and around 1;
    // significands that are random, short (so ties occur) or near all ones.
    Extended extended() {
        const std::uint64_t kind = below(16);
        std::uint64_t significand = next() | (1ull << 63);
        if (kind < 4)
            significand &= ~0ull << (64 - 1 - below(40));  // few bits: exact halves happen
        else if (kind < 5)
            significand |= ~0ull >> below(8);
        int exponent;
        switch (below(6)) {
        case 0:
            exponent = static_cast<int>(below(0x7FFF));
            break;
        case 1:
            exponent = static_cast<int>(below(80));
            break;
        case 2:
            exponent = 0x7FFE - static_cast<int>(below(80));
            break;
        case 3:
            exponent = extendedBias - 80 + static_cast<int>(below(160));
            break;
        case 4:
            exponent = 0x3F81 - 140 + static_cast<int>(below(300));
            break;  // the single range
        default:
            exponent = extendedBias - 8300 + static_cast<int>(below(16600));
            break;
        }
        if (exponent == 0) significand >>= below(64);  // a subnormal
        const std::uint16_t sign = (next() & 1) ? 0x8000 : 0;
        return {significand, static_cast<std::uint16_t>(sign | exponent)};
    }

    float single() { return std::bit_cast<float>(static_cast<std::uint32_t>(next())); }

    float finiteSingle() {
        for (;;) {
            const float f = single();
            if ((std::bit_cast<std::uint32_t>(f) & 0x7F800000u) != 0x7F800000u) return f;
        }
    }

    // A typed number of either syntax, sometimes with trailing junk.
    std::string typedNumber() {
        std::string text;
        if (below(8) == 0) return radixNumber();
        const std::uint64_t sign = below(4);
        if (sign == 0) text += '-';
        if (sign == 1) text += '+';
        const std::uint64_t digits = below(10) == 0 ? 19 + below(60) : below(19);
        const std::uint64_t leadingZeros = below(4) == 0 ? below(60) : 0;
        const std::uint64_t point = below(digits + leadingZeros + 2);
        for (std::uint64_t i = 0; i < leadingZeros + digits; ++i) {
            if (i == point && below(4) != 0) text += '.';
            text += static_cast<char>(i < leadingZeros ? '0' : '0' + below(10));
        }
        if (below(3) != 0) {
            text += "EeDd"[below(4)];
            const std::uint64_t expSign = below(3);
            if (expSign == 0) text += '-';
            if (expSign == 1) text += '+';
            // Mostly exponents that keep the value near the single range, sometimes huge ones.
            const std::uint64_t expDigits = below(8) == 0 ? 3 + below(4) : 1 + below(2);
            for (std::uint64_t i = 0; i < expDigits; ++i) text += static_cast<char>('0' + below(10));
        }
        if (below(6) == 0) text += ".5x,"[below(4)];
        return text;
    }

private:
    std::string radixNumber() {
        std::string text = "&";
        const char letter = "HhOoQqBb7"[below(9)];
        if (letter != '7') text += letter;
        const std::uint64_t digits = below(8);
        for (std::uint64_t i = 0; i < digits; ++i) text += "0123456789ABCDEFabcdefG"[below(23)];
        return text;
    }

    std::mt19937_64 bits_;
};

}  // namespace flightplan
