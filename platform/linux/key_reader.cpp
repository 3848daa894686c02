#include "platform/linux/key_reader.h"

#include <cerrno>

#include <poll.h>
#include <unistd.h>

#include "platform/signals.h"

namespace flightplan::platform {

namespace {

constexpr int escapeWaitMs = 30;

}  // namespace

KeyReader::KeyReader(int fd, KeyDecoder::Mode mode, std::function<void()> onSignal)
    : fd_(fd), decoder_(mode), onSignal_(std::move(onSignal)) {}

Key KeyReader::nextKey() {
    for (;;) {
        if (auto key = decoder_.take()) return *key;
        if (ended_) {
            decoder_.flush();
            if (auto key = decoder_.take()) return *key;
            return Key{KeyKind::enter};
        }
        if (!readMore(decoder_.incomplete() ? escapeWaitMs : -1)) decoder_.flush();
    }
}

bool KeyReader::readMore(int timeoutMs) {
    pollfd wanted{fd_, POLLIN, 0};
    const int ready = ::poll(&wanted, 1, timeoutMs);
    if (ready < 0) {
        if (errno != EINTR) {
            ended_ = true;
            return true;
        }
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
    if (count <= 0) {
        ended_ = true;
        return true;
    }
    decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(count)));
    return true;
}

}  // namespace flightplan::platform
