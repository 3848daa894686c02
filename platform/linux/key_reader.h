#pragma once
// Keys from a file descriptor: a terminal in raw mode, a pipe or a file. A
// lone ESC is Esc when no further byte follows within about 30 ms; part of a
// UTF-8 character waits for the rest without a limit. At the end of the input
// every key from then on is Enter, so no input makes the program wait
// forever; a read that fails throws KeysUnreadable.
#include <functional>
#include <memory>
#include <string>

#include "platform/key_decoder.h"
#include "platform/key_source.h"
#include "platform/linux/charset.h"

namespace flightplan::platform {

class KeyReader final : public KeySource {
public:
    // onSignal runs when a signal interrupts the wait and the run goes on
    // (a resize, a continue after a stop).
    KeyReader(int fd, KeyDecoder::Mode mode, std::function<void()> onSignal = {});

    Key nextKey() override;

    // Bytes come in this charset rather than UTF-8.
    void decodeFrom(const std::string& charset);

    // Whether the input has ended (every key is Enter from now on).
    bool ended() const noexcept { return ended_; }

private:
    // Waits for bytes and decodes them; false when the wait timed out.
    bool readMore(int timeoutMs);

    int fd_;
    KeyDecoder decoder_;
    std::function<void()> onSignal_;
    std::unique_ptr<CharsetConverter> charset_;
    bool ended_ = false;
};

}  // namespace flightplan::platform
