#pragma once
// Powers of ten in extended precision, built from a fixed table so that every
// machine rounds them the same way.
#include "textio/number/extended.h"

namespace flightplan {

inline constexpr int largestPowerOfTenArgument = 8191;

// 10^m for 0 <= m <= 8191; past the extended range (and past 8191) the result
// is an infinity. A negative m gives 1 / 10^-m.
Extended powerOfTen(int m);

// 10^18, exact: the bound of an 18-digit decimal image.
Extended eighteenDigitBound();

}  // namespace flightplan
