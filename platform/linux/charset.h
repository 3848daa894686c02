#pragma once
// The charset the locale names for text, and iconv conversions between it
// and UTF-8, the form in which the shared code shows glyphs and reads keys.
#include <cstdint>
#include <string>
#include <string_view>

#include <iconv.h>

namespace flightplan::platform {

// The locale's charset (LC_ALL, LC_CTYPE, LANG), as iconv names it; empty
// where text stays UTF-8: a UTF-8 locale, the C and POSIX locales (plain
// ASCII would lose the degree sign and the other glyphs for no one's
// benefit), a locale that is not installed, a charset iconv does not know.
std::string localeCharset();

class CharsetConverter {
public:
    CharsetConverter(const std::string& to, const std::string& from);
    ~CharsetConverter();
    CharsetConverter(const CharsetConverter&) = delete;
    CharsetConverter& operator=(const CharsetConverter&) = delete;

    // Whether iconv knows both charsets.
    bool valid() const noexcept { return descriptor_ != reinterpret_cast<iconv_t>(std::intptr_t{-1}); }

    struct Converted {
        std::string text;
        bool whole = true;  // no character was replaced
    };
    // Converts `input` after what an earlier call left open: a sequence that
    // is still open at its end waits for the next call, unless `last`. A
    // character the target lacks, or bytes that are no character of the
    // source, become `replacement`.
    Converted convert(std::string_view input, std::string_view replacement, bool last = true);

private:
    iconv_t descriptor_;
    bool fromUtf8_;
    std::string open_;
};

}  // namespace flightplan::platform
