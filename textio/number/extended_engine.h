#pragma once
// The two engines behind the extended operations, each one table of them.
// Both round every result to nearest, ties to even, at 64 bits, and give the
// same bits for every operand, NaNs included (the processor's default NaN
// where an operation is invalid).
#include "textio/number/extended.h"

namespace flightplan::engine {

// Sign set, exponent all ones, the two top significand bits set.
inline constexpr Extended defaultNaN{0xC000000000000000u, 0xFFFF};

// The rounding operations of extended.h, as one engine carries them out.
struct ExtendedEngine {
    ArithmeticEngine kind;
    // Makes the calling thread ready for this engine: each thread that
    // selects it calls this first.
    void (*prepareThread)();
    Extended (*fromInteger)(std::int64_t value);
    Extended (*fromSingle)(float value);
    SingleConversion (*toSingle)(const Extended& value);
    Extended (*multiply)(const Extended& a, const Extended& b);
    Extended (*divide)(const Extended& a, const Extended& b);
    Extended (*roundToWhole)(const Extended& value);
    std::partial_ordering (*compare)(const Extended& a, const Extended& b);
};

// Integer arithmetic on the unpacked fields: on every processor.
const ExtendedEngine& softwareEngine() noexcept;

// The processor's own, where it keeps 64 significant bits; nullptr elsewhere.
// Asking changes nothing: its prepareThread sets the precision control.
const ExtendedEngine* hardwareEngine() noexcept;

}  // namespace flightplan::engine
