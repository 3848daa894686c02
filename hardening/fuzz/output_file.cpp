// libFuzzer entry: checkOutputFile on each input.
#include "hardening/fuzz/entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return flightplan::hardening::runCheck(flightplan::hardening::checkOutputFile, data, size);
}
