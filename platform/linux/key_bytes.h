#pragma once
// The bytes of keys from a file descriptor (a terminal in raw mode, a pipe or
// a file), in UTF-8 from the locale's charset, for the terminal device's wait.
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/linux/charset.h"
#include "platform/terminal_device.h"

namespace flightplan::platform {

class KeyBytes {
public:
    explicit KeyBytes(int fd) noexcept : fd_(fd) {}
    KeyBytes(const KeyBytes&) = delete;
    KeyBytes& operator=(const KeyBytes&) = delete;

    // As TerminalDevice::waitForBytes promises; a signal wakes it with no bytes.
    BytesRead wait(std::optional<std::chrono::milliseconds> limit);

    // Bytes come in this charset rather than UTF-8.
    void decodeFrom(const std::string& charset);

private:
    // Bytes in UTF-8, as the decoder takes them.
    std::string_view utf8(std::string_view read, bool last);

    int fd_;
    std::unique_ptr<CharsetConverter> charset_;
    char bytes_[256] = {};
    std::string converted_;
};

}  // namespace flightplan::platform
