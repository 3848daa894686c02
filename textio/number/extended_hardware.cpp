// The processor's engine: `long double` where it is the 64-bit-significand
// format stored the same way as Extended. Exceptions stay masked; overflow
// shows as an infinity in the result. Elsewhere this engine does not exist
// and its operations are the software ones.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "textio/number/extended_engine.h"
#include "textio/number/stored_single.h"

namespace flightplan::engine::hardware {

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

// The control word after FINIT: 64-bit significands, round to nearest, every
// exception masked. Not every system starts a thread with it (Windows sets
// 53 bits), so each thread sets it before the engine is used there.
void takeControl() {
    const std::uint16_t controlWord = 0x037F;
    asm volatile("fldcw %0" : : "m"(controlWord));
}

// The precision control may still keep fewer than 64 bits (an emulator);
// then the processor's results would not be ours.
bool fullPrecision() {
    volatile long double one = 1.0L;
    volatile long double step = 0x1p-63L;
    return one + step != one;
}

}  // namespace

bool available() {
    takeControl();
    static const bool usable = fullPrecision();
    return usable;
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

#else

bool available() { return false; }
Extended fromInteger(std::int64_t value) { return software::fromInteger(value); }
Extended fromSingle(float value) { return software::fromSingle(value); }
SingleConversion toSingle(const Extended& value) { return software::toSingle(value); }
Extended multiply(const Extended& a, const Extended& b) { return software::multiply(a, b); }
Extended divide(const Extended& a, const Extended& b) { return software::divide(a, b); }
Extended roundToWhole(const Extended& value) { return software::roundToWhole(value); }
std::partial_ordering compare(const Extended& a, const Extended& b) { return software::compare(a, b); }

#endif

}  // namespace flightplan::engine::hardware
