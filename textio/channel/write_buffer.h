#pragma once
// The bytes a stream has been given but not yet written, with the call site
// of every write that put them there, so a failure found when they are
// written out can be raised where an immediate write would have failed.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>

#include "textio/error_state.h"

namespace flightplan {

class WriteBuffer {
public:
    // A full buffer goes out in whole units at offsets that are multiples of
    // the unit, as cat writes, so the page cache takes them in its largest
    // pieces; the capacity leaves room for a unit beyond the part kept.
    static constexpr std::size_t unit = 128 * 1024;
    static constexpr std::size_t capacity = unit + 4 * 1024;
    static constexpr std::size_t maxWrites = 8 * 1024;

    WriteBuffer();

    // Whether a write of `size` bytes still fits.
    bool fits(std::size_t size) const noexcept { return size_ + size <= capacity && writeCount_ < maxWrites; }
    // Only after fits(bytes.size()).
    void add(std::string_view bytes, Site site) noexcept {
        std::memcpy(bytes_.get() + size_, bytes.data(), bytes.size());
        size_ += bytes.size();
        writes_[writeCount_++] = Write{static_cast<std::uint32_t>(size_), site};
    }
    // Whether a line of `size` bytes and its end still fit.
    bool fitsLine(std::size_t size, std::string_view lineEnd) const noexcept { return fits(size + lineEnd.size()); }
    // Only after fitsLine(text.size(), lineEnd): the line and its end as one
    // write.
    void addLine(std::string_view text, std::string_view lineEnd, Site site) noexcept {
        char* const out = bytes_.get() + size_;
        std::memcpy(out, text.data(), text.size());
        std::memcpy(out + text.size(), lineEnd.data(), lineEnd.size());
        size_ += text.size() + lineEnd.size();
        writes_[writeCount_++] = Write{static_cast<std::uint32_t>(size_), site};
    }
    // The free bytes, for writing in place; empty when no write record is
    // left.
    std::span<char> room() noexcept {
        if (writeCount_ >= maxWrites) return {};
        return {bytes_.get() + size_, capacity - size_};
    }
    // Only after room(): its first `size` bytes were written, at `site`.
    void took(std::size_t size, Site site) noexcept {
        if (size == 0) return;
        size_ += size;
        writes_[writeCount_++] = Write{static_cast<std::uint32_t>(size_), site};
    }
    // Drops the first `count` bytes, which have gone out; the rest move to
    // the front with their write records.
    void dropFront(std::size_t count) noexcept;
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
