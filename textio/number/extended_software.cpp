// The portable engine: integer arithmetic on the unpacked fields, one
// operation per function, every result rounded once by roundAndPack.
#include <bit>
#include <cstring>

#include "textio/number/extended_engine.h"

namespace flightplan::engine {

namespace {

constexpr std::uint64_t integerBit = 1ull << 63;
constexpr std::uint64_t quietBit = 1ull << 62;
constexpr std::uint64_t halfWay = 1ull << 63;  // of the bits below the last kept one
constexpr int infinityExponent = extendedMaxExponent;

struct Fields {
    bool sign;
    int exponent;  // biased, as stored
    std::uint64_t significand;
};

Fields unpack(const Extended& v) { return {(v.signExponent & 0x8000) != 0, v.signExponent & 0x7FFF, v.significand}; }

// The exponent is ORed in unmasked, so it must already lie in 0 to 0x7FFF. A negative one would
// spill into the sign bit, which is why roundAndPack turns small exponents into the subnormal form
// first.
Extended pack(bool sign, int exponent, std::uint64_t significand) {
    return {significand, static_cast<std::uint16_t>((sign ? 0x8000 : 0) | exponent)};
}

Extended infinity(bool sign) { return pack(sign, infinityExponent, integerBit); }
Extended zero(bool sign) { return pack(sign, 0, 0); }

// Unnormals, pseudo-infinities and pseudo-NaNs: never made by arithmetic, and
// refused by the processor as invalid operands.
bool unsupported(const Fields& f) { return f.exponent != 0 && (f.significand & integerBit) == 0; }
bool isZero(const Fields& f) { return f.exponent == 0 && f.significand == 0; }
bool isInfinity(const Fields& f) { return f.exponent == infinityExponent && f.significand == integerBit; }
bool isNaN(const Fields& f) { return f.exponent == infinityExponent && (f.significand << 1) != 0; }

// Finite non-zero value as significand (integer bit set) and an exponent that
// may fall below 1. A stored exponent of 0 counts as 1.
struct Normal {
    int exponent;
    std::uint64_t significand;
};

// The value must not be zero: countl_zero would give 64, and a 64-bit shift by 64 is undefined.
// The smallest subnormal, significand 1 with stored exponent 0, becomes integerBit with exponent 1
// - 63 = -62.
Normal normalize(const Fields& f) {
    const int exponent = f.exponent == 0 ? 1 : f.exponent;
    const int shift = std::countl_zero(f.significand);
    return {exponent - shift, f.significand << shift};
}

bool isQuiet(const Fields& f) { return (f.significand & quietBit) != 0; }

// As on the processor: a quiet NaN wins over a signalling one, otherwise the
// larger significand (the positive one when they are equal); the result is
// always quiet.
Extended propagateNaN(const Fields& a, const Fields& b) {
    const Fields* pick = &a;
    // Callers come here only when at least one operand is a NaN, so if a is not one, b is.
    if (!isNaN(a))
        pick = &b;
    else if (isNaN(b)) {
        if (isQuiet(a) != isQuiet(b))
            pick = isQuiet(a) ? &a : &b;
        else if (b.significand != a.significand)
            pick = b.significand > a.significand ? &b : &a;
        else if (a.sign)
            pick = &b;
    }
    return pack(pick->sign, infinityExponent, pick->significand | quietBit);
}

struct Wide {
    std::uint64_t high;
    std::uint64_t low;
};

// Full 128-bit product from four 32 x 32 partial products. The middle column adds three terms
// below 2^32, so it cannot overflow, and its upper half is the carry into the high word.
Wide multiplyWide(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32;
    const std::uint64_t b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const std::uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & 0xFFFFFFFFu)};
}

// Shifts significand:extra right by count >= 1; bits shifted out of extra
// stick in its lowest bit, so a half stays distinct from more than a half.
void shiftRightSticky(std::uint64_t& significand, std::uint64_t& extra, int count) {
    // The cases are split because a shift of a 64-bit word by 64 or more is undefined. From 128
    // on, nothing is left but the sticky bit.
    if (count >= 128) {
        extra = (significand | extra) != 0;
        significand = 0;
    } else if (count >= 64) {
        const int rest = count - 64;
        // With a count of exactly 64 the significand moves whole into extra and the old extra
        // survives only as the sticky bit. This case stands apart because 64 - rest would again be
        // a shift by 64.
        const std::uint64_t lost = rest == 0 ? extra : (significand << (64 - rest)) | extra;
        extra = (rest == 0 ? significand : significand >> rest) | (lost != 0);
        significand = 0;
    } else {
        const bool lost = (extra << (64 - count)) != 0;
        extra = (significand << (64 - count)) | (extra >> count) | lost;
        significand >>= count;
    }
}

// Takes extra as a fraction of one unit of kept, in 64ths of a binary place. An exact half goes up
// only when kept is odd, which leaves the result even.
bool roundsUp(std::uint64_t kept, std::uint64_t extra) {
    return extra > halfWay || (extra == halfWay && (kept & 1) != 0);
}

// The value (significand + extra / 2^64) x 2^(exponent - bias - 63), with the
// integer bit of significand set, rounded to nearest even at 64 bits.
Extended roundAndPack(bool sign, int exponent, std::uint64_t significand, std::uint64_t extra) {
    // Stored exponents 0 and 1 share one scale, so the significand moves right by 1 - exponent
    // places. This comes before the rounding, as rounding at 64 bits first and again after the
    // shift could give a different result.
    if (exponent <= 0) {
        shiftRightSticky(significand, extra, 1 - exponent);
        if (roundsUp(significand, extra)) ++significand;
        // Rounding may carry 0x7FFFFFFFFFFFFFFF up into the integer bit. That is the smallest
        // normal number and needs a stored exponent of 1.
        return pack(sign, (significand & integerBit) != 0 ? 1 : 0, significand);
    }
    // The increment runs only when rounding up. It wraps to 0 just for a significand of all ones,
    // whose rounded value 2^64 is integerBit one exponent higher.
    if (roundsUp(significand, extra) && ++significand == 0) {
        significand = integerBit;
        ++exponent;
    }
    // Tested after the carry, so that a value which only rounding lifts past the range becomes an
    // infinity too.
    if (exponent >= infinityExponent) return infinity(sign);
    return pack(sign, exponent, significand);
}

Extended fromInteger(std::int64_t value) {
    if (value == 0) return zero(false);
    const bool sign = value < 0;
    // Negating as unsigned also covers the lowest int64, whose magnitude 2^63 has no signed form.
    const std::uint64_t magnitude = sign ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const int shift = std::countl_zero(magnitude);
    // Exact, since any magnitude fits 64 bits. For 10 the shift is 60, giving significand
    // 0xA000000000000000 and exponent 16383 + 3.
    return pack(sign, extendedBias + 63 - shift, magnitude << shift);
}

Extended fromSingle(float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    const bool sign = (bits >> 31) != 0;
    const int exponent = (bits >> 23) & 0xFF;
    const std::uint64_t fraction = bits & 0x7FFFFFu;
    if (exponent == 0xFF) {
        if (fraction == 0) return infinity(sign);
        // The quiet bit is forced on, so a signalling NaN comes out quiet with the rest of its
        // payload kept.
        return pack(sign, infinityExponent, integerBit | quietBit | (fraction << 40));
    }
    if (exponent == 0) {
        if (fraction == 0) return zero(sign);
        const int shift = std::countl_zero(fraction);
        // A subnormal single is fraction x 2^-149 and becomes a normal extended value. For
        // fraction 1 the shift is 63 and the unbiased exponent is 63 - 149 - 63 = -149.
        return pack(sign, extendedBias + 63 - 149 - shift, fraction << shift);
    }
    return pack(sign, exponent - 127 + extendedBias, integerBit | (fraction << 40));
}

SingleConversion toSingle(const Extended& value) {
    const Fields f = unpack(value);
    const std::uint32_t sign = f.sign ? 0x80000000u : 0;
    if (unsupported(f)) return {std::bit_cast<float>(0xFFC00000u), false};
    if (isNaN(f)) {
        const auto payload = static_cast<std::uint32_t>((f.significand >> 40) & 0x7FFFFFu);
        // The payload loses its low 40 bits and may become zero. The quiet bit in 0x7FC00000 keeps
        // the result from turning into an infinity then.
        return {std::bit_cast<float>(sign | 0x7FC00000u | payload), false};
    }
    if (isInfinity(f)) return {std::bit_cast<float>(sign | 0x7F800000u), false};
    if (isZero(f)) return {std::bit_cast<float>(sign), false};

    const Normal n = normalize(f);
    int exponent = n.exponent - extendedBias + 127;
    if (exponent >= 1) {
        std::uint64_t kept = n.significand >> 40;
        // Shifting left by 24 puts the 40 dropped bits at the top of the word, where roundsUp
        // expects them. A carry to 2^24 is halved and raises the exponent instead.
        if (roundsUp(kept, n.significand << 24) && ++kept == (1ull << 24)) {
            kept >>= 1;
            ++exponent;
        }
        // Checked after rounding: 2^128 - 2^103, halfway above the largest single, has an odd kept
        // part, so it rounds up to 2^128 and overflows.
        if (exponent >= 0xFF) return {std::bit_cast<float>(sign | 0x7F800000u), true};
        return {std::bit_cast<float>(sign | static_cast<std::uint32_t>(exponent) << 23 |
                                     static_cast<std::uint32_t>(kept & 0x7FFFFFu)),
                false};
    }
    // Subnormal single: the unit is 2^-149; a carry into bit 23 makes the
    // smallest normal, which the same encoding expresses.
    const int shift = 41 - exponent;
    // Beyond 64 places the value is below 2^-150, less than half the smallest single, so it goes
    // to zero. At exactly 64 the kept part is 0: 2^-150 itself is a tie and stays 0, while
    // anything larger rounds to 2^-149.
    if (shift > 64) return {std::bit_cast<float>(sign), false};
    std::uint64_t kept = shift == 64 ? 0 : n.significand >> shift;
    const std::uint64_t rest = shift == 64 ? n.significand : n.significand << (64 - shift);
    if (roundsUp(kept, rest)) ++kept;
    return {std::bit_cast<float>(sign | static_cast<std::uint32_t>(kept)), false};
}

Extended multiply(const Extended& a, const Extended& b) {
    const Fields fa = unpack(a), fb = unpack(b);
    const bool sign = fa.sign != fb.sign;
    // This test must precede isNaN, which ignores the integer bit and would take a pseudo-NaN for
    // a real one and propagate it.
    if (unsupported(fa) || unsupported(fb)) return defaultNaN;
    if (isNaN(fa) || isNaN(fb)) return propagateNaN(fa, fb);
    if (isInfinity(fa) || isInfinity(fb)) {
        if (isZero(fa) || isZero(fb)) return defaultNaN;
        return infinity(sign);
    }
    if (isZero(fa) || isZero(fb)) return zero(sign);

    const Normal na = normalize(fa), nb = normalize(fb);
    Wide product = multiplyWide(na.significand, nb.significand);
    // The + 1 assumes the product's top bit is bit 127. For 1 x 1 it is bit 126, so the shift
    // below brings the exponent back to 16383. One place is always enough, because both factors
    // have their integer bit set.
    int exponent = na.exponent + nb.exponent - extendedBias + 1;
    if ((product.high & integerBit) == 0) {
        product.high = (product.high << 1) | (product.low >> 63);
        product.low <<= 1;
        --exponent;
    }
    return roundAndPack(sign, exponent, product.high, product.low);
}

Extended divide(const Extended& a, const Extended& b) {
    const Fields fa = unpack(a), fb = unpack(b);
    const bool sign = fa.sign != fb.sign;
    if (unsupported(fa) || unsupported(fb)) return defaultNaN;
    if (isNaN(fa) || isNaN(fb)) return propagateNaN(fa, fb);
    // The order of these cases matters: infinity / 0 is an infinity, and only 0 / 0 and infinity /
    // infinity are invalid. Past them both operands are finite and non-zero, as normalize needs.
    if (isInfinity(fa)) return isInfinity(fb) ? defaultNaN : infinity(sign);
    if (isInfinity(fb)) return zero(sign);
    if (isZero(fb)) return isZero(fa) ? defaultNaN : infinity(sign);
    if (isZero(fa)) return zero(sign);

    const Normal na = normalize(fa), nb = normalize(fb);
    int exponent = na.exponent - nb.exponent + extendedBias;
    // Long division, one quotient bit a step. The remainder is carry:rest and
    // stays below twice the divisor.
    std::uint64_t rest = na.significand;
    bool carry = false;
    // Doubling a smaller dividend makes the first quotient bit 1, so the quotient ends with its
    // integer bit set. For 1/3 the exponent goes from 16382 to 16381, that is 2^-2.
    if (rest < nb.significand) {
        carry = true;  // the dividend's integer bit, shifted out
        rest <<= 1;
        --exponent;
    }
    // Without branches on the quotient bits, which are as good as random.
    const auto step = [&] {
        const std::uint64_t bit = (carry | (rest >= nb.significand)) ? 1u : 0u;
        // With carry set the subtraction wraps, yet the result is right: the true difference is
        // below the divisor and fits 64 bits.
        rest -= nb.significand & (0 - bit);
        carry = (rest & integerBit) != 0;
        rest <<= 1;
        return bit;
    };
    std::uint64_t quotient = 0;
    for (int i = 0; i < 64; ++i) quotient = (quotient << 1) | step();
    const std::uint64_t roundBit = step();
    // The 65th quotient bit is the half, and any remainder becomes the sticky bit that tells an
    // exact half from more.
    const std::uint64_t extra = (roundBit << 63) | ((carry || rest != 0) ? 1u : 0u);
    return roundAndPack(sign, exponent, quotient, extra);
}

Extended roundToWhole(const Extended& value) {
    const Fields f = unpack(value);
    if (unsupported(f)) return defaultNaN;
    if (isNaN(f)) return pack(f.sign, infinityExponent, f.significand | quietBit);
    if (isZero(f) || isInfinity(f)) return value;
    const int unbiased = f.exponent - extendedBias;  // subnormals fall far below -1
    // From 2^63 up the lowest significand bit is worth at least 1, so the value is already whole.
    if (unbiased >= 63) return value;
    if (unbiased < -1) return zero(f.sign);
    if (unbiased == -1) {
        // From 1/2 to 1: exactly 1/2 goes to the even 0.
        return f.significand == integerBit ? zero(f.sign) : pack(f.sign, extendedBias, integerBit);
    }
    // Here unbiased is 0 to 62, so the shift stays within 1 to 63.
    const int fractionBits = 63 - unbiased;
    const std::uint64_t unit = 1ull << fractionBits;
    const std::uint64_t fraction = f.significand & (unit - 1);
    std::uint64_t whole = f.significand - fraction;
    int exponent = f.exponent;
    const std::uint64_t half = unit >> 1;
    // 2.5 has a fraction of exactly half and an even whole part, so it stays 2. 3.5 has an odd one
    // and goes up, which wraps whole to 0 and leaves integerBit one exponent higher, 4.
    if (fraction > half || (fraction == half && (whole & unit) != 0)) {
        whole += unit;
        if (whole == 0) {
            whole = integerBit;
            ++exponent;
        }
    }
    return pack(f.sign, exponent, whole);
}

std::partial_ordering compare(const Extended& a, const Extended& b) {
    const Fields fa = unpack(a), fb = unpack(b);
    if (unsupported(fa) || unsupported(fb) || isNaN(fa) || isNaN(fb)) return std::partial_ordering::unordered;
    if (isZero(fa) && isZero(fb)) return std::partial_ordering::equivalent;
    if (fa.sign != fb.sign) return fa.sign ? std::partial_ordering::less : std::partial_ordering::greater;
    // Normalized magnitudes order by exponent first, then by significand. Zero and infinity get
    // exponents outside anything normalize can return, so they fall below and above every other
    // value.
    const auto magnitude = [](const Fields& f) {
        if (isZero(f)) return Normal{-1000000, 0};
        if (isInfinity(f)) return Normal{1000000, integerBit};
        return normalize(f);
    };
    const Normal ma = magnitude(fa), mb = magnitude(fb);
    std::partial_ordering order =
        ma.exponent != mb.exponent ? ma.exponent <=> mb.exponent : ma.significand <=> mb.significand;
    // Both signs are equal here, and for two negative values the larger magnitude is the smaller
    // number.
    if (fa.sign) order = 0 <=> order;
    return order;
}

// Integer arithmetic needs nothing of the thread.
void nothingToPrepare() {}

// Filled by position, so the order must follow ExtendedEngine. Multiply and divide have the same
// signature, and swapping them would still compile.
constexpr ExtendedEngine table{ArithmeticEngine::software,
                               nothingToPrepare,
                               fromInteger,
                               fromSingle,
                               toSingle,
                               multiply,
                               divide,
                               roundToWhole,
                               compare};

}  // namespace

const ExtendedEngine& softwareEngine() noexcept { return table; }

}  // namespace flightplan::engine
