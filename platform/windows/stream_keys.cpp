#include "platform/windows/stream_keys.h"

#include <mutex>
#include <string>
#include <thread>

#include "platform/signals.h"
#include "platform/windows/termination.h"

namespace flightplan::platform {

namespace {

constexpr DWORD escapeWaitMs = 30;

}  // namespace

// What the reader thread hands over. The thread may outlive the reader when
// the input never ends; the process's exit ends it.
struct StreamKeys::Shared {
    HANDLE input;
    HANDLE arrived = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    std::mutex lock;
    std::string bytes;
    bool ended = false;

    explicit Shared(HANDLE handle) : input(handle) {}
    ~Shared() { CloseHandle(arrived); }

    void readAll() {
        for (;;) {
            char chunk[256];
            DWORD count = 0;
            const bool ok = ReadFile(input, chunk, sizeof chunk, &count, nullptr);
            std::lock_guard guard(lock);
            if (!ok || count == 0) {
                ended = true;
            } else {
                bytes.append(chunk, count);
            }
            SetEvent(arrived);
            if (ended) return;
        }
    }
};

StreamKeys::StreamKeys(HANDLE input) : shared_(std::make_shared<Shared>(input)) {
    std::thread([shared = shared_] { shared->readAll(); }).detach();
}

StreamKeys::~StreamKeys() = default;

Key StreamKeys::nextKey() {
    for (;;) {
        if (auto key = decoder_.take()) return *key;
        if (ended_) {
            decoder_.flush();
            if (auto key = decoder_.take()) return *key;
            return Key{KeyKind::enter};
        }
        if (!readMore(decoder_.escapeOpen() ? escapeWaitMs : INFINITE)) decoder_.flush();
    }
}

bool StreamKeys::readMore(DWORD timeoutMs) {
    const HANDLE waits[] = {shared_->arrived, terminationEvent()};
    const DWORD woken = WaitForMultipleObjects(2, waits, FALSE, timeoutMs);
    throwIfInterrupted();
    if (woken == WAIT_TIMEOUT) return false;
    std::string bytes;
    {
        std::lock_guard guard(shared_->lock);
        bytes.swap(shared_->bytes);
        ended_ = shared_->ended;
    }
    decoder_.feed(bytes);
    return true;
}

}  // namespace flightplan::platform
