#include "platform/windows/sequence_pieces.h"

#include <algorithm>

namespace flightplan::platform {

namespace {

constexpr wchar_t escape = 0x1B;

bool intermediate(wchar_t c) { return c >= 0x20 && c <= 0x2F; }

// The length of the sequence or character at `at`: a control sequence runs
// from ESC [ to its final byte, any other escape over its intermediate
// characters to its final one (ESC 7 is two characters, ESC ( B three).
std::size_t unitAt(std::wstring_view text, std::size_t at) {
    if (text[at] != escape || at + 1 == text.size()) return 1;
    std::size_t end = at + 1;
    if (text[end] == L'[') {
        ++end;
        while (end < text.size() && (text[end] < 0x40 || text[end] > 0x7E)) ++end;
    } else {
        while (end < text.size() && intermediate(text[end])) ++end;
    }
    return std::min(end + 1, text.size()) - at;
}

}  // namespace

std::wstring keptAsText(std::wstring_view text) {
    std::wstring out;
    out.reserve(text.size() + text.size() / 8);
    for (const wchar_t c : text) {
        if (c == L'\r')
            out += L"\x1b[G";
        else if (c == L'\n')
            out +=
                L"\x1b"
                L"D";
        else
            out += c;
    }
    return out;
}

std::vector<std::wstring_view> sequencePieces(std::wstring_view text, std::size_t room) {
    std::vector<std::wstring_view> pieces;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = at + unitAt(text, at);
        while (end < text.size()) {
            const std::size_t next = end + unitAt(text, end);
            if (next - at > room) break;
            end = next;
        }
        pieces.push_back(text.substr(at, end - at));
        at = end;
    }
    return pieces;
}

}  // namespace flightplan::platform
