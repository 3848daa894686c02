#pragma once
// The bytes of keys from a pipe, a file or a console left in its line mode,
// for the terminal device's wait, read on a thread of their own, so a wait
// for them can time out and wakes when the run is asked to end. A read that
// fails, other than at the input's end, throws KeysUnreadable (after the
// bytes read before it). Each line comes as UTF-8, read as UTF-8 or in the
// console's code page (line_code_page.h).
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include <windows.h>

#include "platform/terminal_device.h"

namespace flightplan::platform {

class StreamKeys {
public:
    explicit StreamKeys(HANDLE input);
    ~StreamKeys();
    StreamKeys(const StreamKeys&) = delete;
    StreamKeys& operator=(const StreamKeys&) = delete;

    // As TerminalDevice::waitForBytes promises.
    BytesRead wait(std::optional<std::chrono::milliseconds> limit);

private:
    struct Shared;

    std::shared_ptr<Shared> shared_;
    std::string bytes_;        // the last bytes taken from the thread
    bool unreadable_ = false;  // the thread's read failed: no wait is woken again
};

}  // namespace flightplan::platform
