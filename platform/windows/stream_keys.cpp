#include "platform/windows/stream_keys.h"

#include <mutex>
#include <string>
#include <thread>

#include "platform/windows/line_code_page.h"
#include "platform/windows/termination.h"

namespace flightplan::platform {

namespace {

// Only a real end is the end of the input: a read of no bytes (a file's end,
// Ctrl+Z on a console) or a pipe whose writers have all gone. Any other
// failure (a handle open for writing only, none at all, a folder) means the
// keys cannot be read.
bool isEndOfInput(bool ok, DWORD count, DWORD error) { return ok ? count == 0 : error == ERROR_BROKEN_PIPE; }

}  // namespace

// What the reader thread hands over. The thread may outlive the reader when
// the input never ends; the process's exit ends it.
struct StreamKeys::Shared {
    HANDLE input;
    HANDLE arrived = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    std::mutex lock;
    std::string bytes;
    bool ended = false;
    bool unreadable = false;                  // ended by a failed read, not by the input's end
    LineCodePage lines{pipedKeysCodePage()};  // the reader thread's own

    explicit Shared(HANDLE handle) : input(handle) {}
    ~Shared() { CloseHandle(arrived); }

    void readAll() {
        for (;;) {
            char chunk[256];
            DWORD count = 0;
            const bool ok = ReadFile(input, chunk, sizeof chunk, &count, nullptr);
            const DWORD error = ok ? NO_ERROR : GetLastError();
            const bool last = !ok || count == 0;
            const std::string text = last ? lines.finish() : lines.take({chunk, count});
            std::lock_guard guard(lock);
            bytes += text;
            if (last) {
                ended = true;
                unreadable = !isEndOfInput(ok, count, error);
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

// The bytes read before a failed read come first; the next wait, which the
// ended thread would never wake, throws at once.
BytesRead StreamKeys::wait(std::optional<std::chrono::milliseconds> limit) {
    if (unreadable_) throw KeysUnreadable{};
    const HANDLE waits[] = {shared_->arrived, terminationEvent()};
    const DWORD woken = WaitForMultipleObjects(2, waits, FALSE, limit ? static_cast<DWORD>(limit->count()) : INFINITE);
    if (woken == WAIT_TIMEOUT) return {BytesRead::Outcome::timedOut, {}};
    bool ended = false;
    bytes_.clear();
    {
        std::lock_guard guard(shared_->lock);
        bytes_.swap(shared_->bytes);
        ended = shared_->ended;
        unreadable_ = shared_->unreadable;
    }
    if (unreadable_) {
        if (bytes_.empty()) throw KeysUnreadable{};
        return {BytesRead::Outcome::bytes, bytes_};
    }
    return {ended ? BytesRead::Outcome::ended : BytesRead::Outcome::bytes, bytes_};
}

}  // namespace flightplan::platform
