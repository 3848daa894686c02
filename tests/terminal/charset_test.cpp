// The programs in a terminal whose charset is not UTF-8: what goes out, what
// keys mean and what a typed file name becomes follow the locale's charset.
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "terminal/terminal_run.h"

namespace flightplan::testing {
namespace {

// Locales of their own, made once for these tests: the system has no
// locale but C and C.UTF-8 installed as a rule.
class LocaleCharset : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        locales = std::make_unique<TempFolder>();
        for (const char* charset : {"ISO-8859-1", "IBM437"}) {
            const std::string made =
                "localedef -f " + std::string(charset) + " -i en_US " + locales->file(std::string("en_US.") + charset);
            ASSERT_EQ(std::system(made.c_str()), 0) << made;
        }
    }
    static void TearDownTestSuite() { locales.reset(); }

    static EnvironmentChanges inLocale(const std::string& locale) {
        return {{"LOCPATH", locales->path().string()}, {"LC_ALL", locale}, {"TERM", "xterm"}};
    }

    static inline std::unique_ptr<TempFolder> locales;
    TempFolder work;
};

// Code 1234 with 10 waypoints shows CD-37°15492; Ctrl+A typed after the count
// is the code page 437 smiley, which neither Latin-1 nor code page 437 as a
// charset (where 01h is a control code) can show.
TEST_F(LocaleCharset, GlyphsGoOutInTheLocaleCharset) {
    struct Case {
        const char* locale;
        std::string degree;
        std::string smiley;
    };
    const Case cases[] = {
        {"en_US.ISO-8859-1", "\xB0", "?"},
        {"en_US.IBM437", "\xF8", "?"},
        // The C locale keeps UTF-8.
        {"C", "\xC2\xB0", "\xE2\x98\xBA"},
    };
    for (const auto& c : cases) {
        const auto run = runAnswering({builtProgram("flightplan-screen")}, inLocale(c.locale), work.path().string(),
                                      {{"32767)", "1234\r"}, {"Plan:", "10\x01\r"}});
        EXPECT_EQ(run.status, 0) << c.locale;
        EXPECT_TRUE(run.modesKept) << c.locale;
        EXPECT_NE(run.text().find("CD-37" + c.degree + "15492"), std::string::npos) << c.locale << run.output;
        EXPECT_NE(run.text().find("?10" + c.smiley), std::string::npos) << c.locale << run.output;
        if (c.degree.size() == 1) {
            EXPECT_EQ(run.output.find("\xC2\xB0"), std::string::npos) << c.locale;
        }
    }
}

// é typed in Latin-1 is the code page 437 é: it is echoed, named in the
// saved line and in the file's name in Latin-1.
TEST_F(LocaleCharset, KeysAndFileNamesInTheLocaleCharset) {
    const auto run = runAnswering({builtProgram("flightplan-file")}, inLocale("en_US.ISO-8859-1"), work.path().string(),
                                  {{"Filename: ", "caf\xE9.txt\r"}, {"32767)", "1234\r"}, {"Plan:", "3\r"}});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.text().find("Filename:?caf\xE9.txt"), std::string::npos) << run.output;
    EXPECT_NE(run.text().find("Savedunder:caf\xE9.txt"), std::string::npos) << run.output;
    const std::string plan = support::contentsOf(work.path() / "caf\xE9.txt");
    EXPECT_EQ(plan.rfind("THE STAR SYSTEMS SELECTED FOR YOUR TRIP ARE AS FOLLOWS:\r\n", 0), 0u) << plan;
}

// An answer on the command line is in the locale's charset as typed keys
// are: the same é, the same file.
TEST_F(LocaleCharset, CommandLineAnswersInTheLocaleCharset) {
    const auto run = runAnswering({builtProgram("flightplan-file"), "-f", "caf\xE9.txt", "-c", "1234", "-n", "3"},
                                  inLocale("en_US.ISO-8859-1"), work.path().string(), {});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.text().find("Filename:?caf\xE9.txt"), std::string::npos) << run.output;
    const std::string plan = support::contentsOf(work.path() / "caf\xE9.txt");
    EXPECT_EQ(plan.rfind("THE STAR SYSTEMS SELECTED FOR YOUR TRIP ARE AS FOLLOWS:\r\n", 0), 0u) << plan;
}

// A name the charset cannot write would name another file: refused.
TEST_F(LocaleCharset, ANameTheCharsetLacksIsRefused) {
    const auto run = runAnswering({builtProgram("flightplan-file")}, inLocale("en_US.ISO-8859-1"), work.path().string(),
                                  {{"Filename: ", "a\x01z\r"}});
    EXPECT_EQ(run.status, 64) << run.output;
    EXPECT_NE(run.output.find("Error 64 at pgm-ctr: "), std::string::npos) << run.output;
    EXPECT_TRUE(std::filesystem::is_empty(work.path()));
}

// Keys whose bytes come in two reads far apart, as over a slow link: a
// character is one key however late its last bytes come (the escape wait is
// for escapes), and bytes that are no character are one key without a
// character, a blank, never a glyph for each byte.
TEST(SplitCharacters, APartialCharacterWaitsForItsRest) {
    struct Case {
        std::vector<std::string> pieces;  // of the file name, typed 200 ms apart
        std::string echoed;               // after "Filename: ? ", blanks left out
        std::string file;                 // the file made, or none
    };
    const Case cases[] = {
        {{"s\xC3", "\xA9.txt\r"}, "s\xC3\xA9.txt", "s\xC3\xA9.txt"},
        {{"a\xE2\x95",
          "\x94"
          "b\r"},
         "a\xE2\x95\x94"
         "b",
         "a\xE2\x95\x94"
         "b"},
        {{"x\xC3", "y\r"}, "xy", ""},
        {{"x\xFF", "\x80y\r"}, "xy", ""},
    };
    for (const auto& c : cases) {
        TempFolder work;
        PtySession session({builtProgram("flightplan-file")},
                           {{"LC_ALL", "C.UTF-8"}, {"TERM", "xterm"}, {"FLIGHTPLAN_TONE", "off"}},
                           work.path().string());
        ASSERT_TRUE(session.waitForOutput("Filename: ")) << session.output();
        for (const auto& piece : c.pieces) {
            session.type(piece);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        session.type("1234\r3\r");
        session.waitForExit();
        TerminalRun run;
        run.output = session.output();
        const std::string text = run.text();
        const auto echo = text.find("Filename:?");
        ASSERT_NE(echo, std::string::npos) << run.output;
        EXPECT_EQ(text.substr(echo + 10, c.echoed.size()), c.echoed) << run.output;
        for (const char* glyphOfAByte : {"\xE2\x94\x9C", "\xE2\x8C\x90", "\xC2\xA0", "\xC3\x87"})
            EXPECT_EQ(run.output.find(glyphOfAByte), std::string::npos) << run.output;
        if (!c.file.empty()) {
            EXPECT_TRUE(std::filesystem::exists(work.path() / c.file)) << run.output;
            EXPECT_NE(text.find("Savedunder:" + c.file), std::string::npos) << run.output;
        }
    }
}

}  // namespace
}  // namespace flightplan::testing
