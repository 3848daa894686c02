// The processor's engine: `long double` where it is the 64-bit-significand
// format stored the same way as Extended. Exceptions stay masked; overflow
// shows as an infinity in the result. Elsewhere this engine does not exist.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "textio/number/extended_engine.h"
#include "textio/number/stored_single.h"

// Whether `long double` is the x86 80-bit format.
#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384 && (defined(__i386__) || defined(__x86_64__))
#define FLIGHTPLAN_NATIVE_EXTENDED 1
#else
#define FLIGHTPLAN_NATIVE_EXTENDED 0
#endif

namespace flightplan::engine {

#if FLIGHTPLAN_NATIVE_EXTENDED

namespace {

long double native(const Extended& v) {
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &v.significand, 8);
    std::memcpy(bytes + 8, &v.signExponent, 2);
    long double x;
    std::memcpy(&x, bytes, sizeof x);
    return x;
}

Extended extended(long double x) {
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &x, sizeof x);
    Extended v;
    std::memcpy(&v.significand, bytes, 8);
    std::memcpy(&v.signExponent, bytes + 8, 2);
    return v;
}

void loadControlWord(std::uint16_t controlWord) { asm volatile("fldcw %0" : : "m"(controlWord)); }

std::uint16_t storedControlWord() {
    std::uint16_t controlWord;
    asm volatile("fnstcw %0" : "=m"(controlWord));
    return controlWord;
}

// The control word after FINIT: 64-bit significands, round to nearest, every
// exception masked. Not every system starts a thread with it (Windows sets
// 53 bits), so each thread sets it before the engine is used there.
void takeControl() { loadControlWord(0x037F); }

// The precision control may still keep fewer than 64 bits (an emulator);
// then the processor's results would not be ours. The caller's control word
// is put back.
bool keepsFullPrecision() {
    const std::uint16_t callers = storedControlWord();
    takeControl();
    volatile long double one = 1.0L;
    volatile long double step = 0x1p-63L;
    const bool full = one + step != one;
    loadControlWord(callers);
    return full;
}

Extended fromInteger(std::int64_t value) { return extended(static_cast<long double>(value)); }
Extended fromSingle(float value) { return extended(static_cast<long double>(value)); }

SingleConversion toSingle(const Extended& value) {
    const long double x = native(value);
    const float single = asSingle(static_cast<float>(x));
    return {single, std::isinf(single) && std::isfinite(x)};
}

Extended multiply(const Extended& a, const Extended& b) { return extended(native(a) * native(b)); }
Extended divide(const Extended& a, const Extended& b) { return extended(native(a) / native(b)); }
Extended roundToWhole(const Extended& value) { return extended(std::rint(native(value))); }

std::partial_ordering compare(const Extended& a, const Extended& b) { return native(a) <=> native(b); }

constexpr ExtendedEngine table{ArithmeticEngine::hardware,
                               takeControl,
                               fromInteger,
                               fromSingle,
                               toSingle,
                               multiply,
                               divide,
                               roundToWhole,
                               compare};

}  // namespace

const ExtendedEngine* hardwareEngine() noexcept {
    static const bool usable = keepsFullPrecision();
    return usable ? &table : nullptr;
}

#else

const ExtendedEngine* hardwareEngine() noexcept { return nullptr; }

#endif

}  // namespace flightplan::engine
