#include "textio/number/decimal_digits.h"

#include "textio/number/powers_of_ten.h"

namespace flightplan {

namespace {

// floor(e x log10 2) for every exponent a single can have: 19728 / 65536 is
// close enough, and the shift floors negative products too.
int decimalExponentEstimate(int binaryExp) { return (binaryExp * 19728) >> 16; }

// a x 10^power, through one power from the table.
Extended scaleByPowerOfTen(const Extended& a, int power) {
    if (power >= 0) {
        const Extended scale = powerOfTen(power);
        // Only for extended values far below any single: the power alone
        // would pass the range, so it goes in two steps.
        if (!isFinite(scale)) return multiply(multiply(a, powerOfTen(4096)), powerOfTen(power - 4096));
        return multiply(a, scale);
    }
    return divide(a, powerOfTen(-power));
}

// s, the value scaled to a whole number of 18 digits, and its decimal
// exponent k (the image is s x 10^(k - 17)).
struct Scaled {
    std::uint64_t whole;
    int k;
};

Scaled scaleToEighteenDigits(const Extended& a) {
    int k = decimalExponentEstimate(binaryExponent(a));
    Extended s = roundToWhole(scaleByPowerOfTen(a, 17 - k));
    const Extended bound = eighteenDigitBound();
    const Extended ten = extendedFromInteger(10);
    // For a single this runs at most once, and the second loop never: they
    // keep 18 digits at the far ends of the extended range, where the
    // estimate of k can be one off.
    while (compare(s, bound) >= 0) {
        s = divide(s, ten);
        ++k;
    }
    s = roundToWhole(s);
    const Extended lowest = divide(bound, ten);
    while (compare(s, lowest) < 0) {
        s = roundToWhole(multiply(s, ten));
        --k;
    }
    return {wholeToUnsigned(s), k};
}

}  // namespace

DecimalImage decimalDigits(const Extended& value, int count) {
    DecimalImage image;
    count = count < 1 ? 1 : count > maxDecimalDigits ? maxDecimalDigits : count;
    image.count = static_cast<std::uint8_t>(count);
    if (!isFinite(value)) {
        image.finite = false;
        return image;
    }
    if (isZero(value)) {
        for (int i = 0; i < count; ++i) image.digits[static_cast<std::size_t>(i)] = '0';
        image.exponent = 1;
        return image;
    }
    image.negative = isNegative(value);

    Scaled scaled = scaleToEighteenDigits(absolute(value));
    std::array<char, maxDecimalDigits> all{};
    for (int i = maxDecimalDigits - 1; i >= 0; --i) {
        all[static_cast<std::size_t>(i)] = static_cast<char>('0' + scaled.whole % 10);
        scaled.whole /= 10;
    }

    // Halves go away from zero: only the first dropped digit counts.
    bool carry = count < maxDecimalDigits && all[static_cast<std::size_t>(count)] >= '5';
    for (int i = count - 1; i >= 0; --i) {
        char digit = all[static_cast<std::size_t>(i)];
        if (carry) {
            carry = digit == '9';
            digit = carry ? '0' : static_cast<char>(digit + 1);
        }
        image.digits[static_cast<std::size_t>(i)] = digit;
    }
    if (carry) {
        image.digits[0] = '1';
        ++scaled.k;
    }
    image.exponent = scaled.k + 1;
    return image;
}

}  // namespace flightplan
