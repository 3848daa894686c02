#pragma once
// Keys from a pipe, a file or a console left in its line mode, read by the
// key loop's rules (terminal/key_loop.h): LF, CR and CR LF each end a line,
// and a read that fails is the end of the input as well. The bytes are read
// on a thread of their own, so a wait for them can time out and wakes when
// the run is asked to end.
#include <memory>
#include <optional>
#include <string>

#include <windows.h>

#include "terminal/key_decoder.h"
#include "terminal/key_loop.h"
#include "terminal/key_source.h"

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
    std::string bytes_;  // the last bytes taken from the thread
    KeyLoop loop_{KeyDecoder::Mode::stream, [this](auto limit) { return waitForBytes(limit); }};
};

}  // namespace flightplan::platform
