#include "platform/windows/sequence_pieces.h"

#include <algorithm>

namespace flightplan::platform {

namespace {

constexpr wchar_t escape = 0x1B;
constexpr wchar_t lineFeed = L'\n';

// The length of the sequence or character at `at`: a control sequence runs
// from ESC [ to its final byte, any other escape is two characters.
std::size_t unitAt(std::wstring_view text, std::size_t at) {
    if (text[at] != escape || at + 1 == text.size()) return 1;
    if (text[at + 1] != L'[') return 2;
    std::size_t end = at + 2;
    while (end < text.size() && (text[end] < 0x40 || text[end] > 0x7E)) ++end;
    return std::min(end + 1, text.size()) - at;
}

}  // namespace

std::vector<std::wstring_view> sequencePieces(std::wstring_view text, std::size_t room, std::size_t lineFeeds) {
    std::vector<std::wstring_view> pieces;
    lineFeeds = std::max<std::size_t>(lineFeeds, 1);
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = at;
        if (text[at] == lineFeed) {
            while (end < text.size() && text[end] == lineFeed && end - at < lineFeeds) ++end;
        } else {
            end += unitAt(text, at);
            while (end < text.size() && text[end] != lineFeed) {
                const std::size_t next = end + unitAt(text, end);
                if (next - at > room) break;
                end = next;
            }
        }
        pieces.push_back(text.substr(at, end - at));
        at = end;
    }
    return pieces;
}

}  // namespace flightplan::platform
