#include "terminal/key_decoder.h"

#include "platform/utf8.h"
#include "terminal/cp437.h"

namespace flightplan::terminal {

namespace {

constexpr std::uint8_t esc = 0x1B;
// A terminal in bracketed-paste mode sends CSI 200 ~ before a paste and
// CSI 201 ~ after it.
constexpr int pasteStart = 200;
constexpr int pasteEnd = 201;

// Bytes that follow a UTF-8 lead byte; 0 where the byte leads nothing.
int followingBytes(std::uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 1;
    if (lead >= 0xE0 && lead <= 0xEF) return 2;
    if (lead >= 0xF0 && lead <= 0xF4) return 3;
    return 0;
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes) {
    for (const char c : bytes) feedByte(static_cast<std::uint8_t>(c));
}

std::optional<Key> KeyDecoder::take() {
    if (keys_.empty()) return std::nullopt;
    const Key key = keys_.front();
    keys_.pop_front();
    return key;
}

void KeyDecoder::flush() {
    switch (state_) {
    case State::ground:
        break;
    case State::escape:
        emit(KeyKind::escape);
        break;
    case State::csi:
    case State::csiBracket:
    case State::ss3:
        emit(KeyKind::character, 0);
        break;
    case State::utf8:
        abandonUtf8();
        break;
    }
    state_ = State::ground;
}

void KeyDecoder::feedByte(std::uint8_t byte) {
    const bool afterCr = afterCarriageReturn_;
    afterCarriageReturn_ = false;
    switch (state_) {
    case State::ground:
        if (mode_ == Mode::stream && byte == '\n' && afterCr) return;
        ground(byte);
        return;
    case State::escape:
        state_ = State::ground;
        if (byte == '[') {
            state_ = State::csi;
            csiHasParameters_ = false;
            csiNumber_ = 0;
        } else if (byte == 'O') {
            state_ = State::ss3;
        } else if (byte == esc) {
            emit(KeyKind::escape);
            state_ = State::escape;
        } else if (const int following = followingBytes(byte); following > 0) {
            alt_ = true;
            startUtf8(byte, following);
        } else {
            emit(KeyKind::character, 0);  // Alt with a key
        }
        return;
    case State::csi:
        if (byte >= 0x40 && byte <= 0x7E) {
            state_ = State::ground;
            if (byte == '[' && !csiHasParameters_) {
                state_ = State::csiBracket;  // the Linux console's function keys
            } else if (byte == 'D' && !csiHasParameters_) {
                emit(KeyKind::left);
            } else if (byte == '~' && (csiNumber_ == pasteStart || csiNumber_ == pasteEnd)) {
                // The marks around a bracketed paste: the text between them is typed.
            } else {
                emit(KeyKind::character, 0);
            }
        } else if (byte >= 0x20 && byte <= 0x3F) {
            csiHasParameters_ = true;
            // A number alone, or -1 for anything else (the marks are plain numbers).
            if (byte >= '0' && byte <= '9' && csiNumber_ >= 0 && csiNumber_ < 1000)
                csiNumber_ = csiNumber_ * 10 + (byte - '0');
            else
                csiNumber_ = -1;
        } else {
            // Not part of a sequence: the sequence was cut short.
            state_ = State::ground;
            emit(KeyKind::character, 0);
            feedByte(byte);
        }
        return;
    case State::csiBracket:
        state_ = State::ground;
        emit(KeyKind::character, 0);
        return;
    case State::ss3:
        state_ = State::ground;
        emit(byte == 'D' ? KeyKind::left : KeyKind::character, 0);
        return;
    case State::utf8:
        if (!platform::continuesUtf8(byte)) {
            abandonUtf8();
            feedByte(byte);
            return;
        }
        utf8Bytes_[utf8Length_++] = byte;
        if (--utf8Missing_ == 0) endUtf8();
        return;
    }
}

void KeyDecoder::ground(std::uint8_t byte) {
    switch (byte) {
    case '\r':
        emit(KeyKind::enter);
        afterCarriageReturn_ = mode_ == Mode::stream;
        return;
    case '\n':
        if (mode_ == Mode::stream)
            emit(KeyKind::enter);
        else
            emit(KeyKind::character, byte);
        return;
    case 0x7F:
    case 0x08:
        emit(KeyKind::backspace);
        return;
    case esc:
        state_ = State::escape;
        return;
    default:
        break;
    }
    if (const int following = followingBytes(byte); following > 0) {
        alt_ = false;
        startUtf8(byte, following);
        return;
    }
    emit(KeyKind::character, byte < 0x80 ? byte : 0);  // a byte >= 80h here leads no character
}

void KeyDecoder::startUtf8(std::uint8_t byte, int following) {
    state_ = State::utf8;
    utf8Bytes_[0] = byte;
    utf8Length_ = 1;
    utf8Missing_ = following;
}

void KeyDecoder::endUtf8() {
    state_ = State::ground;
    char32_t character = utf8Bytes_[0] & (0x7F >> utf8Length_);
    for (int i = 1; i < utf8Length_; ++i) character = (character << 6) | (utf8Bytes_[i] & 0x3F);
    if (!platform::wellFormedUtf8(character, utf8Length_)) {
        state_ = State::utf8;
        abandonUtf8();
        return;
    }
    if (alt_) {
        emit(KeyKind::character, 0);
        return;
    }
    emit(KeyKind::character, cp437Byte(character).value_or(0));
}

// A sequence cut short or no character at all is one key without a
// character, Alt with it included: never a glyph for each of its bytes.
void KeyDecoder::abandonUtf8() {
    state_ = State::ground;
    alt_ = false;
    emit(KeyKind::character, 0);
}

}  // namespace flightplan::terminal
