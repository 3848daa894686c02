#pragma once
// Every byte of a text to a terminal or to standard output, as the
// terminal's output and the final screen need it.
#include <string>
#include <string_view>

#include "platform/file_errors.h"
#include "platform/handle.h"

namespace flightplan::platform {

// Every byte, going on after short writes. Interrupted writes are retried
// even while the run ends: the terminal is handed back all the same. A
// terminal that takes nothing (its handle left non-blocking by another
// program) is waited for up to the device time-out. What kept bytes from
// going out, or none.
FileFault writeEveryByte(Handle out, std::string_view bytes) noexcept;

// The final screen's text to standard output (`out`, open): why it did not
// take it, in the system's words, or empty when it did.
std::string writeFinalScreen(Handle out, std::string_view text);

}  // namespace flightplan::platform
