#include "textio/channel/write_buffer.h"

#include <algorithm>

namespace flightplan {

WriteBuffer::WriteBuffer() : bytes_(new char[capacity]), writes_(new Write[maxWrites]) {}

Site WriteBuffer::siteOf(std::size_t offset, Site fallback) const noexcept {
    const Write* const begin = writes_.get();
    const Write* const end = begin + writeCount_;
    const Write* found =
        std::upper_bound(begin, end, offset, [](std::size_t value, const Write& write) { return value < write.end; });
    return found == end ? fallback : found->site;
}

}  // namespace flightplan
