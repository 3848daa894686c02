#pragma once
// Turns the bytes a terminal or a pipe sends into keys. Byte by byte, so a
// key split across reads decodes the same, however far apart the reads: an
// escape still open waits for more bytes until flush says none came in time;
// a UTF-8 character still open waits for its remaining bytes. Bytes that are
// no UTF-8 character are one key without a character (00h), as a charset's
// replacement is.
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "terminal/key_source.h"

namespace flightplan::terminal {

class KeyDecoder {
public:
    // terminal: CR is Enter, LF a character. stream (a pipe or a file): LF,
    // CR and CR LF each end a line.
    enum class Mode { terminal, stream };

    explicit KeyDecoder(Mode mode) noexcept : mode_(mode) {}

    void feed(std::string_view bytes);
    // No further byte came in time, or the input ended: what is open is
    // decoded as it stands (a lone ESC is Esc).
    void flush();
    // Whether bytes wait for more to complete a key.
    bool incomplete() const noexcept { return state_ != State::ground; }
    // Whether an escape sequence is open: only that waits with a time limit,
    // since a lone ESC is the Esc key.
    bool escapeOpen() const noexcept { return incomplete() && state_ != State::utf8; }
    std::optional<Key> take();

private:
    enum class State { ground, escape, csi, csiBracket, ss3, utf8 };

    void feedByte(std::uint8_t byte);
    void ground(std::uint8_t byte);
    void startUtf8(std::uint8_t byte, int following);
    void endUtf8();
    void abandonUtf8();
    void emit(KeyKind kind, std::uint8_t code = 0) { keys_.push_back(Key{kind, code}); }

    Mode mode_;
    State state_ = State::ground;
    bool afterCarriageReturn_ = false;
    bool csiHasParameters_ = false;
    int csiNumber_ = 0;  // the parameter while it is one number, else -1
    bool alt_ = false;   // the UTF-8 character follows an ESC
    int utf8Missing_ = 0;
    int utf8Length_ = 0;
    std::uint8_t utf8Bytes_[4] = {};
    std::deque<Key> keys_;
};

}  // namespace flightplan::terminal
