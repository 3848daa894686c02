#pragma once
// Shared by the libFuzzer entries: a broken invariant becomes a crash that
// libFuzzer records with its input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "hardening/checks/fuzz_checks.h"

namespace flightplan::hardening {

inline int runCheck(Check check, const std::uint8_t* data, std::size_t size) {
    try {
        check(data, size);
    } catch (const InvariantBroken& broken) {
        std::fprintf(stderr, "invariant broken: %s\n", broken.what());
        std::abort();
    }
    return 0;
}

}  // namespace flightplan::hardening
