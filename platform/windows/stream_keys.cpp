#include "platform/windows/stream_keys.h"

#include <mutex>
#include <string>
#include <thread>

#include "platform/windows/termination.h"

namespace flightplan::platform {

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

BytesRead StreamKeys::wait(std::optional<std::chrono::milliseconds> limit) {
    const HANDLE waits[] = {shared_->arrived, terminationEvent()};
    const DWORD woken = WaitForMultipleObjects(2, waits, FALSE, limit ? static_cast<DWORD>(limit->count()) : INFINITE);
    if (woken == WAIT_TIMEOUT) return {BytesRead::Outcome::timedOut, {}};
    bool ended = false;
    bytes_.clear();
    {
        std::lock_guard guard(shared_->lock);
        bytes_.swap(shared_->bytes);
        ended = shared_->ended;
    }
    return {ended ? BytesRead::Outcome::ended : BytesRead::Outcome::bytes, bytes_};
}

}  // namespace flightplan::platform
