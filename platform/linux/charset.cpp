#include "platform/linux/charset.h"

#include <algorithm>
#include <cerrno>
#include <clocale>

#include <langinfo.h>

namespace flightplan::platform {

namespace {

// Charsets in which the terminal gets UTF-8 all the same.
constexpr std::string_view keptAsUtf8[] = {"UTF-8", "ANSI_X3.4-1968"};

// The bytes of the UTF-8 character that starts with `lead`.
std::size_t utf8Length(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

std::string localeCharset() {
    // Asked of the environment's locale and put back: nothing else in the
    // programs depends on the locale. (newlocale would do without the global
    // change, but keeps memory of LOCPATH that it never frees.)
    const std::string previous = std::setlocale(LC_CTYPE, nullptr);
    if (std::setlocale(LC_CTYPE, "") == nullptr) return {};
    std::string name = ::nl_langinfo(CODESET);
    std::setlocale(LC_CTYPE, previous.c_str());
    if (std::find(std::begin(keptAsUtf8), std::end(keptAsUtf8), name) != std::end(keptAsUtf8)) return {};
    if (!CharsetConverter(name, "UTF-8").valid()) return {};
    return name;
}

CharsetConverter::CharsetConverter(const std::string& to, const std::string& from)
    : descriptor_(::iconv_open(to.c_str(), from.c_str())), fromUtf8_(from == "UTF-8") {}

CharsetConverter::~CharsetConverter() {
    if (valid()) ::iconv_close(descriptor_);
}

CharsetConverter::Converted CharsetConverter::convert(std::string_view input, std::string_view replacement, bool last) {
    std::string source = open_ + std::string(input);
    open_.clear();
    Converted out;
    char* in = source.data();
    std::size_t inLeft = source.size();
    char buffer[1024];
    while (inLeft > 0) {
        char* to = buffer;
        std::size_t toLeft = sizeof buffer;
        const std::size_t result = ::iconv(descriptor_, &in, &inLeft, &to, &toLeft);
        out.text.append(buffer, static_cast<std::size_t>(to - buffer));
        if (result != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
        if (errno == EINVAL && !last) {
            open_.assign(in, inLeft);
            break;
        }
        // No character of the source, or none of the target: one replacement
        // for the whole character.
        const std::size_t skipped =
            std::min(inLeft, fromUtf8_ ? utf8Length(static_cast<unsigned char>(*in)) : std::size_t{1});
        in += skipped;
        inLeft -= skipped;
        out.text += replacement;
        out.whole = false;
    }
    return out;
}

}  // namespace flightplan::platform
