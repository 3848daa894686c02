/*
 * Removes written bytes from the front of the buffer and finds which write gave a byte. Both
 * search the write records by end offset, which never decreases from one record to the next.
 */
#include "textio/channel/write_buffer.h"

#include <algorithm>

namespace flightplan {

WriteBuffer::WriteBuffer() : bytes_(new char[capacity]), writes_(new Write[maxWrites]) {}

void WriteBuffer::dropFront(std::size_t count) noexcept {
    if (count >= size_) {
        clear();
        return;
    }
    Write* const begin = writes_.get();
    Write* const end = begin + writeCount_;
    Write* const kept =
        std::upper_bound(begin, end, count, [](std::size_t value, const Write& write) { return value < write.end; });
    // With ends 3, 8 and 10, dropping 5 bytes leaves ends 3 and 5: a partly written record keeps
    // its site.
    for (Write* write = kept; write != end; ++write) write->end -= static_cast<std::uint32_t>(count);
    std::copy(kept, end, begin);
    writeCount_ = static_cast<std::size_t>(end - kept);
    size_ -= count;
    std::memmove(bytes_.get(), bytes_.get() + count, size_);
}

Site WriteBuffer::siteOf(std::size_t offset, Site fallback) const noexcept {
    const Write* const begin = writes_.get();
    const Write* const end = begin + writeCount_;
    // An end lies past its write, so with ends 3 and 8, offset 3 belongs to the second.
    const Write* found =
        std::upper_bound(begin, end, offset, [](std::size_t value, const Write& write) { return value < write.end; });
    return found == end ? fallback : found->site;
}

}  // namespace flightplan
