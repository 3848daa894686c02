#include "textio/number/extended.h"

#include <bit>

#include "platform/environment.h"
#include "textio/number/extended_engine.h"

namespace flightplan {

namespace {

// The engine where `wanted` is the hardware one and the machine has it,
// otherwise the software one, with the calling thread made ready for it.
const engine::ExtendedEngine& engineFor(ArithmeticEngine wanted) {
    const engine::ExtendedEngine* hardware = wanted == ArithmeticEngine::hardware ? engine::hardwareEngine() : nullptr;
    const engine::ExtendedEngine& chosen = hardware != nullptr ? *hardware : engine::softwareEngine();
    chosen.prepareThread();
    return chosen;
}

// Per thread, so tools and tests can run both engines side by side; the
// programs have one thread and choose once at start-up. Each thread starts on
// the hardware engine only where it really has 64 significant bits (not, say,
// under an emulator that keeps fewer).
thread_local const engine::ExtendedEngine* current = &engineFor(ArithmeticEngine::hardware);

}  // namespace

Extended extendedFromInteger(std::int64_t value) { return current->fromInteger(value); }

Extended extendedFromUnsigned(std::uint64_t value) {
    if (value == 0) return {};
    const int shift = std::countl_zero(value);
    return {value << shift, static_cast<std::uint16_t>(extendedBias + 63 - shift)};
}

Extended extendedFromSingle(float value) { return current->fromSingle(value); }

SingleConversion extendedToSingle(const Extended& value) { return current->toSingle(value); }

Extended multiply(const Extended& a, const Extended& b) { return current->multiply(a, b); }

Extended divide(const Extended& a, const Extended& b) { return current->divide(a, b); }

Extended roundToWhole(const Extended& value) { return current->roundToWhole(value); }

std::partial_ordering compare(const Extended& a, const Extended& b) { return current->compare(a, b); }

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

bool hardwareEngineAvailable() { return engine::hardwareEngine() != nullptr; }

void selectArithmeticEngine(ArithmeticEngine wanted) { current = &engineFor(wanted); }

ArithmeticEngine arithmeticEngine() { return current->kind; }

void chooseArithmeticEngine() {
    // A coprocessor said to be there is used where the machine has one; said
    // to be absent, everything runs in software; otherwise detection decides.
    const bool useCoprocessor = platform::environmentSwitch("87") != platform::Switch::no;
    selectArithmeticEngine(useCoprocessor ? ArithmeticEngine::hardware : ArithmeticEngine::software);
}

}  // namespace flightplan
