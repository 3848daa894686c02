#pragma once
// Keys from a pipe, a file or a console left in its line mode, read by the
// key loop's rules (platform/key_loop.h): LF, CR and CR LF each end a line;
// a read that fails, other than at the input's end, throws KeysUnreadable
// (after the bytes read before it). Each line is read as UTF-8 or in the
// console's code page (line_code_page.h). The bytes are read
// on a thread of their own, so a wait for them can time out and wakes when
// the run is asked to end.
#include <memory>
#include <optional>
#include <string>

#include <windows.h>

#include "platform/key_decoder.h"
#include "platform/key_loop.h"
#include "platform/key_source.h"

namespace flightplan::platform {

class StreamKeys final : public KeySource {
public:
    explicit StreamKeys(HANDLE input);
    ~StreamKeys();
    StreamKeys(const StreamKeys&) = delete;
    StreamKeys& operator=(const StreamKeys&) = delete;

    Key nextKey() override { return loop_.nextKey(); }

private:
    struct Shared;
    BytesRead waitForBytes(std::optional<std::chrono::milliseconds> limit);

    std::shared_ptr<Shared> shared_;
    std::string bytes_;        // the last bytes taken from the thread
    bool unreadable_ = false;  // the thread's read failed: no wait is woken again
    KeyLoop loop_{KeyDecoder::Mode::stream, [this](auto limit) { return waitForBytes(limit); }};
};

}  // namespace flightplan::platform
