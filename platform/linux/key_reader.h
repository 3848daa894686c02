#pragma once
// Keys from a file descriptor: a terminal in raw mode, a pipe or a file, read
// by the key loop's rules (platform/key_loop.h). A read that fails throws
// KeysUnreadable.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/key_decoder.h"
#include "platform/key_loop.h"
#include "platform/key_source.h"
#include "platform/linux/charset.h"

namespace flightplan::platform {

class KeyReader final : public KeySource {
public:
    // onSignal runs when a signal interrupts the wait and the run goes on
    // (a resize, a continue after a stop).
    KeyReader(int fd, KeyDecoder::Mode mode, std::function<void()> onSignal = {});
    // The loop's wait reads into this reader.
    KeyReader(const KeyReader&) = delete;
    KeyReader& operator=(const KeyReader&) = delete;

    Key nextKey() override { return loop_.nextKey(); }

    // Bytes come in this charset rather than UTF-8.
    void decodeFrom(const std::string& charset);

    // Whether the input has ended (every key is Enter from now on).
    bool ended() const noexcept { return loop_.ended(); }

private:
    BytesRead waitForBytes(std::optional<std::chrono::milliseconds> limit);
    // Bytes in UTF-8, as the decoder takes them.
    std::string_view utf8(std::string_view read, bool last);

    int fd_;
    std::function<void()> onSignal_;
    std::unique_ptr<CharsetConverter> charset_;
    char bytes_[256] = {};
    std::string converted_;
    KeyLoop loop_;
};

}  // namespace flightplan::platform
