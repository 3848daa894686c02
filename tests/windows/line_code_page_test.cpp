// Piped keys a line at a time: UTF-8 where a line is valid UTF-8, else the
// console's code page (437 here: ä is 84h).
#include "platform/windows/line_code_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace flightplan::platform {
namespace {

// What the reads give, one take each, then the input's end.
std::string readAll(const std::vector<std::string>& reads, unsigned codePage = 437) {
    LineCodePage lines(codePage);
    std::string text;
    for (const std::string& read : reads) text += lines.take(read);
    return text + lines.finish();
}

TEST(LineCodePage, EachLineIsUtf8OrTheCodePage) {
    const struct {
        std::vector<std::string> reads;
        std::string text;
    } cases[] = {
        {{"pl\xC3\xA4n.txt\r\n"}, "pl\xC3\xA4n.txt\r\n"},        // UTF-8 as it is
        {{"pl\x84n.txt\r\n"}, "pl\xC3\xA4n.txt\r\n"},            // cmd's echo
        {{"\xC3\xA4\n", "\x84\n"}, "\xC3\xA4\n\xC3\xA4\n"},      // each line its own
        {{"\xC3\xA4\x84\n"}, "\xE2\x94\x9C\xC3\xB1\xC3\xA4\n"},  // one bad byte: all 437
        {{"pl\xC3", "\xA4n\n"}, "pl\xC3\xA4n\n"},                // a character cut by a read
        {{"pl\x84", "n\n"}, "pl\xC3\xA4n\n"},                    // a line cut by a read
        {{"pl\x84n"}, "pl\xC3\xA4n"},                            // the end ends the last line
        {{"\xE2\x94"}, "\xCE\x93\xC3\xB6"},                      // cut by the end: the code page
    };
    for (const auto& c : cases) EXPECT_EQ(readAll(c.reads), c.text) << c.reads.front();
}

// An input that never ends its line is not held for ever: its first part
// decides, and the rest goes on as it began.
TEST(LineCodePage, ALongLineGoesOnAsItsFirstPartDecided) {
    LineCodePage lines(437);
    const std::string start(LineCodePage::decidingBytes, 'a');
    EXPECT_EQ(lines.take(start.substr(1)), "");
    EXPECT_EQ(lines.take("a"), start);
    EXPECT_EQ(lines.take("\xC3"), "");  // a character still cut
    EXPECT_EQ(lines.take("\xA4\x84"), "\xC3\xA4\x84");
    EXPECT_EQ(lines.take("\n\x84\n"), "\n\xC3\xA4\n");  // the next line decides anew
}

}  // namespace
}  // namespace flightplan::platform
