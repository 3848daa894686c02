#pragma once
// How keys are read, on every port: the decoder fed from the device's wait
// for bytes (a descriptor polled, a reader thread's event, the page's queue
// looked at between turns). The rules are the system's:
// - a request to end the run is looked at for every key, however many are
//   decoded already: input that never pauses (a line without end) would
//   never meet a wait that a signal breaks;
// - an escape still open waits escapeWait for the rest of its sequence and
//   is then taken as it stands (a lone ESC is Esc); every other wait, part
//   of a UTF-8 character included, has no limit;
// - once the input has ended, what the decoder still holds comes out, and
//   from then on every key is Enter, so that no input keeps the program
//   waiting.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "terminal/key_decoder.h"
#include "terminal/key_source.h"
#include "platform/terminal_device.h"

namespace flightplan::terminal {

// A terminal sends the bytes of a key in one write, so the rest of a
// sequence follows at once; a lone Esc still answers before a typist notices.
inline constexpr std::chrono::milliseconds escapeWait{30};

using platform::BytesRead;

// The wait for bytes: what came, waiting at most `limit`, or without a limit
// when there is none (platform::TerminalDevice::waitForBytes, or a test's).
using ByteWait = std::function<BytesRead(std::optional<std::chrono::milliseconds> limit)>;

class KeyLoop {
public:
    KeyLoop(KeyDecoder::Mode mode, ByteWait wait) : decoder_(mode), wait_(std::move(wait)) {}

    // As KeySource::nextKey promises.
    Key nextKey();

    // Whether the input has ended (every key is Enter once the decoder is empty).
    bool ended() const noexcept { return ended_; }

private:
    KeyDecoder decoder_;
    ByteWait wait_;
    bool ended_ = false;
};

}  // namespace flightplan::terminal
