#include <string>
#include <vector>

#include "hardening/checks/fuzz_checks.h"
#include "terminal/key_decoder.h"

namespace flightplan::hardening {

namespace {

using terminal::Key;
using terminal::KeyDecoder;
using terminal::KeyKind;

std::vector<Key> drain(KeyDecoder& decoder) {
    std::vector<Key> keys;
    while (const auto key = decoder.take()) keys.push_back(*key);
    return keys;
}

std::vector<Key> decodeWhole(KeyDecoder::Mode mode, std::string_view bytes) {
    KeyDecoder decoder(mode);
    decoder.feed(bytes);
    decoder.flush();
    require(!decoder.incomplete(), "bytes still open after a flush");
    return drain(decoder);
}

}  // namespace

// The first byte picks the mode and the split pattern; the rest is typed.
void checkKeyDecoder(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return;
    const auto mode = data[0] & 1 ? KeyDecoder::Mode::stream : KeyDecoder::Mode::terminal;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto whole = decodeWhole(mode, bytes);
    require(whole.size() <= bytes.size(), "more keys than bytes");

    // The same bytes in pieces (one byte, then pieces of varying length), taking
    // keys between the pieces as a reader does.
    KeyDecoder decoder(mode);
    std::vector<Key> pieces;
    std::uint32_t seed = data[0] | 0x100u;
    for (std::size_t at = 0; at < bytes.size();) {
        seed = seed * 1103515245u + 12345u;
        const std::size_t length = std::min<std::size_t>(1 + (seed >> 16) % 7, bytes.size() - at);
        decoder.feed(bytes.substr(at, length));
        at += length;
        for (const auto& key : drain(decoder)) pieces.push_back(key);
    }
    decoder.flush();
    for (const auto& key : drain(decoder)) pieces.push_back(key);
    require(pieces == whole, "a split read decodes differently");

    // Plain text bytes stand for themselves; the editing keys come only from
    // their own bytes.
    std::size_t enters = 0;
    std::size_t lineEnds = 0;
    for (const auto& key : whole) enters += key.kind == KeyKind::enter;
    for (const char c : bytes) lineEnds += c == '\r' || (mode == KeyDecoder::Mode::stream && c == '\n');
    require(enters <= lineEnds, "an Enter that no line end typed");
    bool plain = true;
    for (const char c : bytes) plain = plain && c >= 0x20 && c < 0x7F;
    if (plain) {
        require(whole.size() == bytes.size(), "plain text lost or gained keys");
        for (std::size_t i = 0; i < whole.size(); ++i)
            require(whole[i] == Key{KeyKind::character, static_cast<std::uint8_t>(bytes[i])}, "plain text changed");
    }
}

}  // namespace flightplan::hardening
