/*
 * Collects output bytes and remembers which site wrote each stretch, so that an offset can be
 * traced back to its site.
 */
#include "textio/write_buffer.h"

#include <algorithm>
#include <cstring>

namespace flightplan {

WriteBuffer::WriteBuffer() : bytes_(new char[capacity]) { writes_.reserve(maxWrites); }

// The caller makes sure the bytes fit in the capacity.
void WriteBuffer::add(std::string_view bytes, Site site) {
    std::memcpy(bytes_.get() + size_, bytes.data(), bytes.size());
    size_ += bytes.size();
    writes_.push_back(Write{static_cast<std::uint32_t>(size_), site});
}

void WriteBuffer::clear() noexcept {
    size_ = 0;
    writes_.clear();
}

Site WriteBuffer::siteOf(std::size_t offset, Site fallback) const noexcept {
    // Ends are exclusive: after writes of 3 and 4 bytes they are 3 and 7, so offset 3 belongs to
    // the second.
    const auto found = std::upper_bound(writes_.begin(), writes_.end(), offset,
                                        [](std::size_t value, const Write& write) { return value < write.end; });
    return found == writes_.end() ? fallback : found->site;
}

}  // namespace flightplan
