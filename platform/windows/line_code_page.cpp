/*
 * Gathers piped bytes in held_ and hands them on as UTF-8, choosing the reading afresh for each
 * line. take cuts its input after every CR or LF and passes each part to decide, which settles the
 * line's reading once and then releases whole characters, converting them in inCodePage where
 * needed. Held bytes carry over between calls, so a character cut by one read is completed by the
 * next. finish has to follow the last take, or an unended line stays held.
 */
#include "platform/windows/line_code_page.h"

#include <cstdint>

#include <windows.h>

#include "platform/utf8.h"

namespace flightplan::platform {

namespace {

int sizeOf(std::string_view bytes) { return static_cast<int>(bytes.size()); }

bool isUtf8(std::string_view bytes) {
    // The system call fails on a length of zero, so an empty text is accepted before it.
    return bytes.empty() ||
           MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), sizeOf(bytes), nullptr, 0) > 0;
}

// The part of `bytes` that ends no character in its midst: a UTF-8 sequence
// or a double-byte character cut by the read waits for its rest.
std::size_t wholeCharacters(std::string_view bytes, unsigned codePage) {
    if (codePage == CP_UTF8) {
        // Steps back over at most three continuation bytes to the last lead byte. For 61 E2 82 it
        // stops at E2, which wants three bytes and has two, so 1 is returned and E2 82 wait.
        std::size_t start = bytes.size();
        while (start > 0 && continuesUtf8(static_cast<std::uint8_t>(bytes[start - 1])) && bytes.size() - start < 3)
            --start;
        // Nothing but continuation bytes: there is no lead byte to wait for, so all are released.
        if (start == 0) return bytes.size();
        const auto length = static_cast<std::size_t>(utf8SequenceLength(static_cast<std::uint8_t>(bytes[start - 1])));
        return bytes.size() - start + 1 < length ? start - 1 : bytes.size();
    }
    // Walked from the front, because a second byte can have the value of a lead byte. The text
    // must therefore begin at a character's start.
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t length = IsDBCSLeadByteEx(codePage, static_cast<BYTE>(bytes[at])) ? 2 : 1;
        if (at + length > bytes.size()) break;
        at += length;
    }
    return at;
}

std::string utf8From(std::string_view bytes, unsigned codePage) {
    if (bytes.empty()) return {};
    const int wideSize = MultiByteToWideChar(codePage, 0, bytes.data(), sizeOf(bytes), nullptr, 0);
    // What the system cannot convert is passed on unchanged.
    if (wideSize <= 0) return std::string(bytes);
    std::wstring wide(static_cast<std::size_t>(wideSize), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), sizeOf(bytes), wide.data(), wideSize);
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideSize, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideSize, utf8.data(), size, nullptr, nullptr);
    return utf8;
}

}  // namespace

std::string LineCodePage::take(std::string_view bytes) {
    std::string out;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t end = bytes.find_first_of("\r\n", at);
        const bool endsLine = end != std::string_view::npos;
        // The end character belongs to its line. After CR LF the LF makes a line of its own, which
        // is valid UTF-8 and passes as it is.
        held_.append(bytes.substr(at, endsLine ? end - at + 1 : std::string_view::npos));
        at = endsLine ? end + 1 : bytes.size();
        out += decide(endsLine);
        if (endsLine) reading_ = Reading::undecided;
    }
    return out;
}

std::string LineCodePage::finish() {
    std::string out = decide(true);
    reading_ = Reading::undecided;
    return out;
}

// A whole line (or the input's end), or a part long enough, decides; a
// decided line hands on its characters as they come.
std::string LineCodePage::decide(bool atEnd) {
    if (reading_ == Reading::undecided) {
        if (!atEnd && held_.size() < decidingBytes) return {};
        // A character cut at the end of a long part is left out of the test, or it would make good
        // UTF-8 look invalid. Nothing has been released yet, so the reading chosen applies to the
        // line from its first byte.
        const std::string_view line(held_.data(), atEnd ? held_.size() : wholeCharacters(held_, CP_UTF8));
        reading_ = isUtf8(line) ? Reading::utf8 : Reading::codePage;
    }
    if (reading_ == Reading::codePage) return inCodePage(atEnd);
    const std::size_t whole = atEnd ? held_.size() : wholeCharacters(held_, CP_UTF8);
    std::string out = held_.substr(0, whole);
    held_.erase(0, whole);
    return out;
}

std::string LineCodePage::inCodePage(bool atEnd) {
    const std::size_t whole = atEnd ? held_.size() : wholeCharacters(held_, codePage_);
    std::string out = utf8From(std::string_view(held_).substr(0, whole), codePage_);
    held_.erase(0, whole);
    return out;
}

unsigned pipedKeysCodePage() noexcept {
    if (const UINT console = GetConsoleCP(); console != 0) return console;
    DWORD ansi = 0;
    // LOCALE_RETURN_NUMBER stores a DWORD in the buffer, whose size is still counted in WCHARs: 4
    // / 2 = 2.
    const int got = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                                    reinterpret_cast<LPWSTR>(&ansi), sizeof ansi / sizeof(WCHAR));
    // A locale with no ANSI code page of its own may give 0; the system's default stands in then.
    return got > 0 && ansi != 0 ? ansi : CP_ACP;
}

}  // namespace flightplan::platform
