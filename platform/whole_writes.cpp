/*
 * Sends a text in as many writes as it takes and puts the fault that stopped it, if any, into
 * words.
 */
#include "platform/whole_writes.h"

#include "platform/file_services.h"

namespace flightplan::platform {

FileFault writeEveryByte(Handle out, std::string_view bytes) noexcept {
    const FileServices files;
    while (!bytes.empty()) {
        const WriteOutcome outcome = files.writeAll(out, bytes.data(), bytes.size());
        // Must come before the fault checks: when 10 bytes are interrupted after 4, the retry
        // sends only the last 6.
        bytes.remove_prefix(outcome.written);
        if (outcome.fault == FileFault::interrupted) continue;
        if (outcome.fault != FileFault::none) return outcome.fault;  // a terminal that is gone takes nothing more
    }
    return FileFault::none;
}

std::string writeFinalScreen(Handle out, std::string_view text) {
    const FileFault fault = writeEveryByte(out, text);
    return fault == FileFault::none ? std::string() : std::string(faultText(fault));
}

}  // namespace flightplan::platform
