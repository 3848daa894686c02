/*
 * Holds the end-of-run rules that ports share: whether a final screen is due, how its bytes go
 * out, and which frame stays after unwinding. The reservation is one flag for the whole process,
 * and nothing here takes it back, so it has to be made before finalScreenDue is asked.
 */
#include "platform/terminal_rules.h"

#include "platform/file_services.h"
#include "platform/terminal.h"

namespace flightplan::platform {

namespace {

bool standardOutputReserved = false;

}  // namespace

void reserveStandardOutput() noexcept { standardOutputReserved = true; }

bool finalScreenDue(bool standardOutputIsDisplay) noexcept {
    return !standardOutputIsDisplay && !standardOutputReserved;
}

FileFault writeEveryByte(Handle out, std::string_view bytes) noexcept {
    const FileServices files;
    while (!bytes.empty()) {
        const WriteOutcome outcome = files.writeAll(out, bytes.data(), bytes.size());
        // What went out is dropped before the fault is looked at, so a retry after an interruption
        // starts at the first unsent byte and repeats nothing.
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

// Works on a copy, so the presenter's frame stays as it was. The clear and the scrolls belong to
// the step that first showed the frame; left in, they would ask for that step again.
std::optional<ScreenFrame> frameLeftWhenUnwinding(const ScreenFrame* last) noexcept {
    if (last == nullptr) return std::nullopt;
    ScreenFrame frame = *last;
    frame.cursorVisible = true;
    frame.cleared = false;
    frame.scrolls = 0;
    frame.scrolledOff = {};
    return frame;
}

}  // namespace flightplan::platform
