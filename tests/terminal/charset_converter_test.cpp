#include "platform/linux/charset.h"

#include "terminal/cp437.h"

#include <cstdlib>

#include <iconv.h>

#include <gtest/gtest.h>

namespace flightplan::platform {
namespace {

TEST(CharsetConverter, GlyphsOutAndKeysInWithReplacements) {
    struct Case {
        const char* to;
        const char* from;
        std::string_view input;
        std::string_view replacement;
        std::string_view expected;
        bool whole;
    };
    const Case cases[] = {
        {"ISO-8859-1", "UTF-8", "25\xC2\xB0 \xC3\xA9", "?", "25\xB0 \xE9", true},
        // Smiley, shade and the house glyph (7Fh) have no Latin-1 form.
        {"ISO-8859-1", "UTF-8", "a\xE2\x98\xBA\xE2\x96\x91\xE2\x8C\x82z", "?", "a???z", false},
        // Code page 437 itself: its control codes are no glyphs there.
        {"IBM437", "UTF-8", "\xC3\xA9\xE2\x98\xBA\xC2\xB0", "?", "\x82?\xF8", false},
        {"KOI8-R", "UTF-8", "\xE2\x96\x91", "?", "\x90", true},
        {"UTF-8", "ISO-8859-15", "\xA4\xE9", "#", "\xE2\x82\xAC\xC3\xA9", true},
        // 81h is no character in Windows-1252.
        {"UTF-8", "CP1252", "a\x81z", "#", "a#z", false},
    };
    for (const auto& c : cases) {
        CharsetConverter converter(c.to, c.from);
        ASSERT_TRUE(converter.valid()) << c.from << " to " << c.to;
        const auto converted = converter.convert(c.input, c.replacement);
        EXPECT_EQ(converted.text, c.expected) << c.from << " to " << c.to << ": " << c.input;
        EXPECT_EQ(converted.whole, c.whole) << c.input;
    }
    EXPECT_FALSE(CharsetConverter("NO-SUCH-CHARSET", "UTF-8").valid());
}

// Keys arrive in reads of any length: a character split between two waits
// for its end, and one still open at the end of input is replaced.
TEST(CharsetConverter, ACharacterSplitAcrossReadsWaitsForItsEnd) {
    CharsetConverter converter("UTF-8", "EUC-JP");
    ASSERT_TRUE(converter.valid());
    EXPECT_EQ(converter.convert("a\xA4", "#", false).text, "a");
    EXPECT_EQ(converter.convert("\xA2z", "#", false).text, "\xE3\x81\x82z");
    EXPECT_EQ(converter.convert("\xA4", "#", false).text, "");
    EXPECT_EQ(converter.convert("", "#").text, "#");
}

// Only an installed locale with a charset other than UTF-8 or ASCII asks for
// a conversion (C.UTF-8 ships with the C library; no other locale is assumed
// here: the terminal tests make their own).
TEST(CharsetConverter, UTF8AndTheCLocaleKeepUTF8) {
    const char* saved = std::getenv("LC_ALL");
    const std::string kept = saved ? saved : "";
    for (const char* locale : {"C", "POSIX", "C.UTF-8", "xx_NO.SUCH-LOCALE"}) {
        ::setenv("LC_ALL", locale, 1);
        EXPECT_EQ(localeCharset(), "") << locale;
    }
    if (saved) {
        ::setenv("LC_ALL", kept.c_str(), 1);
    } else {
        ::unsetenv("LC_ALL");
    }
}

// The glyph table's every printable byte is the C library's code page 437
// (its control codes, 00h-1Fh and 7Fh, have no glyph there).
TEST(CharsetConverter, TheGlyphTableIsTheCLibrarysCodePage437) {
    const iconv_t library = ::iconv_open("UTF-8", "IBM437");
    ASSERT_NE(library, reinterpret_cast<iconv_t>(-1)) << "the C library has no code page 437";
    for (int byte = 0x20; byte < 0x100; ++byte) {
        if (byte == 0x7F) continue;
        char in = static_cast<char>(byte);
        char out[8];
        char* from = &in;
        char* to = out;
        std::size_t inLeft = 1, outLeft = sizeof out;
        ASSERT_NE(::iconv(library, &from, &inLeft, &to, &outLeft), static_cast<std::size_t>(-1)) << byte;
        std::string glyph;
        terminal::appendGlyph(glyph, static_cast<std::uint8_t>(byte));
        EXPECT_EQ(glyph, std::string(out, to)) << "byte " << byte;
    }
    ::iconv_close(library);
}

}  // namespace
}  // namespace flightplan::platform
