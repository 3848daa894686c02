#pragma once
// The options after "COMn:": up to four positional fields (speed, parity,
// data bits, stop bits; each may be left empty), then keyword fields in any
// order (RS, CS[ms], DS[ms], CD[ms], LF, PE, DT). Fields are separated by
// commas; blanks (space, tab, LF) before a field are skipped. The text is
// expected in upper case, as the channel's name test leaves it.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/serial_device.h"

namespace flightplan {

struct SerialOptions {
    std::uint32_t speed = 300;
    platform::Parity parity = platform::Parity::even;
    std::uint8_t dataBits = 7;
    std::uint8_t stopBits = 2;
    bool raiseRts = true;
    // Milliseconds; 0: the line is not watched.
    std::uint16_t ctsTimeout = 1000;
    std::uint16_t dsrTimeout = 1000;
    std::uint16_t cdTimeout = 0;
    bool lineFeedAfterReturn = false;
    bool checkParity = false;
    bool dtrAfterClose = false;

    friend bool operator==(const SerialOptions&, const SerialOptions&) = default;
};

// The options the text gives, starting from the defaults above; nothing when
// the text is malformed (the channel raises 64).
std::optional<SerialOptions> parseSerialOptions(std::string_view text);

// The most ticks the handshake waits: the largest time-out / 50, lowest bit set.
unsigned handshakeTicks(const SerialOptions& options) noexcept;

platform::LineSettings lineSettings(const SerialOptions& options) noexcept;

}  // namespace flightplan
