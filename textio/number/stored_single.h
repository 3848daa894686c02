#pragma once
// A single as a variable holds it. Where the processor evaluates float
// arithmetic in wider registers (the x87: FLT_EVAL_METHOD 2), a float result
// keeps its excess precision until it is written to memory, and g++ does not
// round it at a C++ assignment, conversion or comparison. Every value the
// programs store as a single passes through here before it is compared or
// used, so that 2^24 + 1 is 2^24 on every processor. A volatile store rounds
// just these values; -ffloat-store would slow every float in the tree and
// still leave the temporaries of an expression unrounded.
#include <cfloat>

namespace flightplan {

inline float asSingle(float value) {
#if FLT_EVAL_METHOD == 0
    return value;
#else
    volatile float stored = value;
    return stored;
#endif
}

}  // namespace flightplan
