/*
 * Turns a single into its printed text and an extended value into a single. Formatting takes seven
 * rounded digits from decimalDigits, drops trailing zeros, and lets the digit count and decimal
 * exponent choose plain or exponent form. Storing rounds once and notes a pending error with a
 * zero result when the value does not fit.
 */
#include "textio/number/number_text.h"

namespace flightplan {

namespace {

constexpr int singleDigits = 7;

class TextBuilder {
public:
    explicit TextBuilder(NumberText& text) : text_(text) {}
    // No bounds check: the longest text, such as -1.234567E-10 with its trailing blank, fills all
    // 14 bytes.
    void put(char c) { text_.bytes[text_.length++] = c; }
    void put(const char* digits, int count) {
        for (int i = 0; i < count; ++i) put(digits[i]);
    }
    void putZeros(int count) {
        for (int i = 0; i < count; ++i) put('0');
    }
    void putDecimal(int value) {
        char reversed[6];
        int n = 0;
        do {
            reversed[n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (n > 0) put(reversed[--n]);
    }

private:
    NumberText& text_;
};

int significantLength(const DecimalImage& image) {
    int j = image.count;
    while (j > 0 && image.digits[static_cast<std::size_t>(j - 1)] == '0') --j;
    return j;
}

void putExponentForm(TextBuilder& out, const char* digits, int j, int e) {
    out.put(digits[0]);
    if (j > 1) {
        out.put('.');
        out.put(digits + 1, j - 1);
    }
    out.put('E');
    // The image reads 0.d1d2... while this form reads d1.d2..., so the printed exponent is e - 1.
    out.put(e - 1 >= 0 ? '+' : '-');
    out.putDecimal(e - 1 >= 0 ? e - 1 : 1 - e);
}

void putBody(TextBuilder& out, const DecimalImage& image, int j) {
    const char* digits = image.digits.data();
    const int e = image.exponent;
    if (e >= j) {
        if (e > singleDigits) return putExponentForm(out, digits, j, e);
        out.put(digits, j);
        out.putZeros(e - j);
        return;
    }
    // j - e is the number of decimal places. 1E-7 needs seven and prints as .0000001; 1E-8 needs
    // eight and takes the exponent form.
    if (j - e > singleDigits) return putExponentForm(out, digits, j, e);
    if (e >= 1) {
        out.put(digits, e);
        out.put('.');
        out.put(digits + e, j - e);
        return;
    }
    out.put('.');
    out.putZeros(-e);
    out.put(digits, j);
}

}  // namespace

NumberText formatSingle(float value, Site site) {
    const DecimalImage image = decimalDigits(extendedFromSingle(value), singleDigits);
    if (!image.finite) raiseError(ErrorCode::overflow, site);
    NumberText text;
    TextBuilder out(text);
    const int j = significantLength(image);
    out.put(image.negative && j > 0 ? '-' : ' ');
    if (j == 0)
        out.put('0');
    else
        putBody(out, image, j);
    out.put(' ');
    return text;
}

float storeAsSingle(const Extended& value) {
    if (isNaN(value)) {
        notePendingError(ErrorCode::invalidOperation);
        return 0.0f;
    }
    const SingleConversion single = extendedToSingle(value);
    // An infinite operand converts without the overflow flag, so it is tested for separately.
    if (single.overflow || !isFinite(value)) {
        notePendingError(ErrorCode::overflow);
        return isNegative(value) ? -0.0f : 0.0f;
    }
    return single.value;
}

}  // namespace flightplan
