#include "platform/linux/key_bytes.h"

#include <cerrno>

#include <poll.h>
#include <unistd.h>

namespace flightplan::platform {

namespace {

// A U+FFFD, which names no code page 437 byte: a key without a character.
constexpr std::string_view noCharacter = "\xEF\xBF\xBD";

}  // namespace

BytesRead KeyBytes::wait(std::optional<std::chrono::milliseconds> limit) {
    pollfd wanted{fd_, POLLIN, 0};
    const int ready = ::poll(&wanted, 1, limit ? static_cast<int>(limit->count()) : -1);
    if (ready < 0) {
        if (errno != EINTR) throw KeysUnreadable{};
        return {};
    }
    if (ready == 0) return {BytesRead::Outcome::timedOut, {}};
    const ssize_t count = ::read(fd_, bytes_, sizeof bytes_);
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) return {};
    if (count < 0) throw KeysUnreadable{};
    // What the charset still holds open at the end is a key without a character.
    if (count == 0) return {BytesRead::Outcome::ended, utf8({}, true)};
    return {BytesRead::Outcome::bytes, utf8({bytes_, static_cast<std::size_t>(count)}, false)};
}

std::string_view KeyBytes::utf8(std::string_view read, bool last) {
    if (!charset_) return read;
    converted_ = charset_->convert(read, noCharacter, last).text;
    return converted_;
}

void KeyBytes::decodeFrom(const std::string& charset) {
    charset_ = std::make_unique<CharsetConverter>("UTF-8", charset);
}

}  // namespace flightplan::platform
