#include "textio/number/extended.h"

#include <bit>

#include "platform/environment.h"
#include "textio/number/extended_engine.h"

namespace flightplan {

namespace {

// Per thread, so tools and tests can run both engines side by side; the
// programs have one thread and choose once at start-up. Each thread starts on
// the hardware engine only where it really has 64 significant bits (not, say,
// under an emulator that keeps fewer).
thread_local ArithmeticEngine current =
    engine::hardware::available() ? ArithmeticEngine::hardware : ArithmeticEngine::software;

bool onHardware() { return current == ArithmeticEngine::hardware; }

}  // namespace

Extended extendedFromInteger(std::int64_t value) {
    return onHardware() ? engine::hardware::fromInteger(value) : engine::software::fromInteger(value);
}

Extended extendedFromUnsigned(std::uint64_t value) {
    if (value == 0) return {};
    const int shift = std::countl_zero(value);
    return {value << shift, static_cast<std::uint16_t>(extendedBias + 63 - shift)};
}

Extended extendedFromSingle(float value) {
    return onHardware() ? engine::hardware::fromSingle(value) : engine::software::fromSingle(value);
}

SingleConversion extendedToSingle(const Extended& value) {
    return onHardware() ? engine::hardware::toSingle(value) : engine::software::toSingle(value);
}

Extended multiply(const Extended& a, const Extended& b) {
    return onHardware() ? engine::hardware::multiply(a, b) : engine::software::multiply(a, b);
}

Extended divide(const Extended& a, const Extended& b) {
    return onHardware() ? engine::hardware::divide(a, b) : engine::software::divide(a, b);
}

Extended roundToWhole(const Extended& value) {
    return onHardware() ? engine::hardware::roundToWhole(value) : engine::software::roundToWhole(value);
}

std::partial_ordering compare(const Extended& a, const Extended& b) {
    return onHardware() ? engine::hardware::compare(a, b) : engine::software::compare(a, b);
}

Extended negate(const Extended& value) {
    return {value.significand, static_cast<std::uint16_t>(value.signExponent ^ 0x8000)};
}

Extended absolute(const Extended& value) {
    return {value.significand, static_cast<std::uint16_t>(value.signExponent & 0x7FFF)};
}

bool isNegative(const Extended& value) { return (value.signExponent & 0x8000) != 0; }

bool isZero(const Extended& value) { return (value.signExponent & 0x7FFF) == 0 && value.significand == 0; }

bool isFinite(const Extended& value) { return (value.signExponent & 0x7FFF) != extendedMaxExponent; }

bool isNaN(const Extended& value) {
    return (value.signExponent & 0x7FFF) == extendedMaxExponent && (value.significand << 1) != 0;
}

bool sameBits(const Extended& a, const Extended& b) {
    return a.significand == b.significand && a.signExponent == b.signExponent;
}

int binaryExponent(const Extended& value) {
    const int stored = value.signExponent & 0x7FFF;
    const int exponent = stored == 0 ? 1 : stored;
    return exponent - extendedBias - std::countl_zero(value.significand);
}

std::uint64_t wholeToUnsigned(const Extended& whole) {
    if (isZero(whole)) return 0;
    const int shift = 63 - binaryExponent(whole);
    if (shift >= 64) return 0;
    return shift <= 0 ? whole.significand : whole.significand >> shift;
}

bool hardwareEngineAvailable() { return engine::hardware::available(); }

void selectArithmeticEngine(ArithmeticEngine engine) {
    current = engine == ArithmeticEngine::hardware && hardwareEngineAvailable() ? ArithmeticEngine::hardware
                                                                                : ArithmeticEngine::software;
}

ArithmeticEngine arithmeticEngine() { return current; }

void chooseArithmeticEngine() {
    // A coprocessor said to be there is used where the machine has one; said
    // to be absent, everything runs in software; otherwise detection decides.
    const bool useCoprocessor = platform::environmentSwitch("87") != platform::Switch::no;
    selectArithmeticEngine(useCoprocessor ? ArithmeticEngine::hardware : ArithmeticEngine::software);
}

}  // namespace flightplan
