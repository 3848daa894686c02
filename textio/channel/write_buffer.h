#pragma once
// The bytes a disk file has been given but not yet written, with the call
// site of every write that put them there, so a failure found when they are
// written out can be raised where an immediate write would have failed.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "textio/error_state.h"

namespace flightplan {

class WriteBuffer {
public:
    static constexpr std::size_t capacity = 64 * 1024;
    static constexpr std::size_t maxWrites = 8 * 1024;

    WriteBuffer();

    // Whether a write of `size` bytes still fits.
    bool fits(std::size_t size) const noexcept {
        return size_ + size <= capacity && writeCount_ < maxWrites;
    }
    // Only after fits(bytes.size()).
    void add(std::string_view bytes, Site site) noexcept {
        std::memcpy(bytes_.get() + size_, bytes.data(), bytes.size());
        size_ += bytes.size();
        writes_[writeCount_++] = Write{static_cast<std::uint32_t>(size_), site};
    }
    void clear() noexcept {
        size_ = 0;
        writeCount_ = 0;
    }

    bool empty() const noexcept { return size_ == 0; }
    std::string_view bytes() const noexcept { return {bytes_.get(), size_}; }
    // The site of the write that gave the byte at `offset`; `fallback` when
    // the offset lies beyond every byte.
    Site siteOf(std::size_t offset, Site fallback) const noexcept;

private:
    struct Write {
        std::uint32_t end;  // offset just past this write's bytes
        Site site;
    };

    std::unique_ptr<char[]> bytes_;
    std::size_t size_ = 0;
    std::unique_ptr<Write[]> writes_;
    std::size_t writeCount_ = 0;
};

}  // namespace flightplan
