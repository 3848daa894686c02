#pragma once
// Keys from a pipe, a file or a console left in its line mode: LF, CR and
// CR LF each end a line, and at the end of the input (or when it fails)
// every key from then on is Enter. The bytes are read on a thread of their
// own, so a wait for them can time out (a lone ESC is Esc when nothing
// follows within about 30 ms) and wakes when the run is asked to end.
#include <memory>

#include <windows.h>

#include "platform/key_decoder.h"
#include "platform/key_source.h"

namespace flightplan::platform {

class StreamKeys final : public KeySource {
public:
    explicit StreamKeys(HANDLE input);
    ~StreamKeys();
    StreamKeys(const StreamKeys&) = delete;
    StreamKeys& operator=(const StreamKeys&) = delete;

    Key nextKey() override;

private:
    struct Shared;
    // Waits for bytes and decodes them; false when the wait timed out.
    bool readMore(DWORD timeoutMs);

    std::shared_ptr<Shared> shared_;
    KeyDecoder decoder_{KeyDecoder::Mode::stream};
    bool ended_ = false;
};

}  // namespace flightplan::platform
