#pragma once
// The exact decimal value of a single rounded to 7 digits with halves away
// from zero, made from the C library's exact printing, not from our code.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace flightplan {

struct ExactDigits {
    std::string digits;  // 7 of them
    int exponent;        // |value| = 0.digits x 10^exponent
};

inline ExactDigits exactSevenDigits(float value) {
    // A single from 1E-45 up has at most 112 significant decimal digits, all shown here.
    char text[160];
    std::snprintf(text, sizeof text, "%.120e", static_cast<double>(value < 0 ? -value : value));
    std::string digits;
    digits += text[0];
    digits.append(text + 2, 7);  // d1..d8
    int exponent = std::atoi(std::strchr(text, 'e') + 1) + 1;
    const bool up = digits[7] >= '5';
    digits.resize(7);
    if (up) {
        int i = 6;
        while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') digits[static_cast<std::size_t>(i--)] = '0';
        if (i < 0) {
            digits = "1000000";
            ++exponent;
        } else {
            ++digits[static_cast<std::size_t>(i)];
        }
    }
    return {digits, exponent};
}

}  // namespace flightplan
