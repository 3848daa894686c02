#include "platform/linux/key_reader.h"

#include <cerrno>

#include <poll.h>
#include <unistd.h>

#include "platform/signals.h"

namespace flightplan::platform {

namespace {

constexpr int escapeWaitMs = 30;

// A U+FFFD, which names no code page 437 byte: a key without a character.
constexpr std::string_view noCharacter = "\xEF\xBF\xBD";

}  // namespace

KeyReader::KeyReader(int fd, KeyDecoder::Mode mode, std::function<void()> onSignal)
    : fd_(fd), decoder_(mode), onSignal_(std::move(onSignal)) {}

Key KeyReader::nextKey() {
    for (;;) {
        // Input that never pauses (a line without end) would never meet a
        // failed wait, so the note is looked at for every key.
        throwIfInterrupted();
        if (auto key = decoder_.take()) return *key;
        if (ended_) {
            if (charset_) decoder_.feed(charset_->convert({}, noCharacter).text);
            decoder_.flush();
            if (auto key = decoder_.take()) return *key;
            return Key{KeyKind::enter};
        }
        if (!readMore(decoder_.escapeOpen() ? escapeWaitMs : -1)) decoder_.flush();
    }
}

bool KeyReader::readMore(int timeoutMs) {
    pollfd wanted{fd_, POLLIN, 0};
    const int ready = ::poll(&wanted, 1, timeoutMs);
    if (ready < 0) {
        if (errno != EINTR) throw KeysUnreadable{};
        throwIfInterrupted();
        if (onSignal_) onSignal_();
        return true;
    }
    if (ready == 0) return false;
    char bytes[256];
    const ssize_t count = ::read(fd_, bytes, sizeof bytes);
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) {
        throwIfInterrupted();
        return true;
    }
    if (count < 0) throw KeysUnreadable{};
    if (count == 0) {
        ended_ = true;
        return true;
    }
    const std::string_view read(bytes, static_cast<std::size_t>(count));
    if (charset_) {
        decoder_.feed(charset_->convert(read, noCharacter, false).text);
    } else {
        decoder_.feed(read);
    }
    return true;
}

void KeyReader::decodeFrom(const std::string& charset) {
    charset_ = std::make_unique<CharsetConverter>("UTF-8", charset);
}

}  // namespace flightplan::platform
