/*
 * Keeps the latest bytes in one of two buffers: the writer fills the idle one, then switches the
 * index that the reader follows.
 */
#include "platform/linux/stop_bytes.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstddef>

namespace flightplan::platform {

namespace {

struct StopBytes {
    char bytes[256];
    std::size_t size = 0;
};

// Two, so that a stop never finds the one it sends half written.
StopBytes kept[2];
volatile std::sig_atomic_t current = 0;

}  // namespace

void keepStopBytes(std::string_view bytes) noexcept {
    const int next = 1 - current;
    StopBytes& into = kept[next];
    into.size = std::min(bytes.size(), sizeof into.bytes);
    std::copy_n(bytes.begin(), into.size, into.bytes);
    // Without it the compiler could switch the index before the copy, and a handler would read
    // unfinished bytes.
    std::atomic_signal_fence(std::memory_order_release);
    current = next;
}

std::string_view stopBytes() noexcept {
    std::atomic_signal_fence(std::memory_order_acquire);
    const StopBytes& handBack = kept[current];
    // Points into the buffer, which the second keep from now overwrites.
    return {handBack.bytes, handBack.size};
}

}  // namespace flightplan::platform
