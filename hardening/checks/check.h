#pragma once
// What the fuzz targets and the corpus tests share: a broken invariant is an
// exception (the fuzz entry turns it into a crash, a test into a failure), and
// the input bytes are read as a stream of small decisions.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace flightplan::hardening {

struct InvariantBroken : std::logic_error {
    using std::logic_error::logic_error;
};

inline void require(bool holds, const char* what) {
    if (!holds) throw InvariantBroken(what);
}

// The fuzz input as decisions; once it is used up every decision is 0.
class ByteStream {
public:
    ByteStream(const std::uint8_t* data, std::size_t size) noexcept : data_(data), size_(size) {}

    bool empty() const noexcept { return position_ >= size_; }
    std::size_t left() const noexcept { return empty() ? 0 : size_ - position_; }
    std::uint8_t byte() noexcept { return empty() ? 0 : data_[position_++]; }
    // A value from 0 to limit - 1.
    int below(int limit) noexcept { return limit <= 0 ? 0 : byte() % limit; }
    std::string_view bytes(std::size_t count) noexcept {
        if (count > left()) count = left();
        std::string_view taken(reinterpret_cast<const char*>(data_ + position_), count);
        position_ += count;
        return taken;
    }
    std::string_view rest() noexcept { return bytes(left()); }
    // A text to write on a screen of `columns`: short mostly, now and then one
    // longer than a row or a whole screen.
    std::string_view screenText(int columns) noexcept {
        const int choice = byte();
        std::size_t length = static_cast<std::size_t>(choice % (columns + 6));
        if (choice >= 250) length = static_cast<std::size_t>(byte()) * 8;
        return bytes(length);
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

}  // namespace flightplan::hardening
