/*
 * Keeps the expected star-system lines in UTF-8, as they read in an editor, and hands them out in
 * code page 437, as the plan file holds them. The whole table is converted once, on the first
 * request, and later requests return views into that copy. The function for the screen goes the
 * opposite way, so a test can compare the same line with a file or with terminal output.
 */
#include "support/catalogue_lines.h"

#include <array>

namespace flightplan::support {

namespace {

// As listed, index 0 first, the degree sign written as itself (UTF-8 here);
// every gap is blanks.
// clang-format off
constexpr std::array<std::string_view, catalogueSize> listed = {
    "Sol                     0,0",  // 0
    "Tau Ceti                0,0",  // 1
    "Lalande 21185           0,0",  // 2
    "Wolf 359                0,0",  // 3
    "Ross 128                0,0",  // 4
    "Alpha Centauri          0,0",  // 5
    "Lalande 25372           0,0",  // 6
    "CD-37°15492             0,0",  // 7
    "Ross 248                0,1",  // 8
    "Groombridge 34          0,1",  // 9
    "van Maanens Star        0,1",  // 10
    "Giclas 158-27           0,1",  // 11
    "AC+79°3888              0,2",  // 12
    "Eta Cassiopeia          0,2",  // 13
    "Sigma Draconis         -1,2",  // 14
    "BD+43°4305             -1,2",  // 15
    "BD 946                 -1,2",  // 16
    "Kruger 60              -1,2",  // 17
    "61 Cygni               -1,1",  // 18
    "Luyten 789-6           -1,0",  // 19
    "Barnards Star          -1,0",  // 20
    "Formalhaut             -1,0",  // 21
    "Lacaille 9352          -1,0",  // 22
    "Ross 154               -1,0",  // 23
    "Delta Pavonis          -1,-2",  // 24
    "-40°9712               -1,-2",  // 25
    "Luyten 205-128         -1,-2",  // 26
    "Beta Hydri              0,-2",  // 27
    "Luyten 1159-16          1,1",  // 28
    "Epsilon Eridani         1,0",  // 29
    "Procyon                 1,0",  // 30
    "Sirius                  1,0",  // 31
    "82 Eridani              1,0",  // 32
    "Luyten 97-12            1,-2",  // 33
    "Epsilon Indi           -1,-1",  // 34
    "CD-49°13515            -1,-1",  // 35
    "CD-44°11909            -1,-1",  // 36
    "CD-46°11540            -1,-1",  // 37
    "-11°3759               -1,-1",  // 38
    "Zeandcan               -2,2",  // 39
    "Encea                  -2,2",  // 40
    "Altair                 -2,1",  // 41
    "70 Ophiuchi            -2,0",  // 42
    "Arcturus               -2,0",  // 43
    "Wolf 630               -2,-1",  // 44
    "36 Ophiuchi            -2,-1",  // 45
    "Quexce                 -2,-2",  // 46
    "Cemiess                -2,-2",  // 47
    "Zeandin                 2,2",  // 48
    "Zeanlia                 2,2",  // 49
    "Ethwaze                 2,2",  // 50
    "Zedacan                 2,2",  // 51
    "Enexex                  2,2",  // 52
    "Ross 986                2,1",  // 53
    "Wolf 294                2,1",  // 54
    "Ross 47                 2,1",  // 55
    "Omicron Eridani         2,0",  // 56
    "Ross 614                2,0",  // 57
    "LP 658-2                2,0",  // 58
    "YZ Canis Minoris        2,0",  // 59
    "Luyten 674-15           2,-1",  // 60
    "Anphiex                 2,-2",  // 61
    "Zeancan                 2,-2",  // 62
    "Edliaze                 2,-2",  // 63
    "Ackandso                2,-2",  // 64
    "Liaququ                 2,-2",  // 65
    "Laedgre                 2,-2",  // 66
    "Vefaol                  2,-2",  // 67
};
// clang-format on

constexpr std::string_view degreeInUtf8 = "\u00B0";

// Each degree sign shrinks from two bytes to one: "CD-37°15492" goes from 12 bytes to 11. The
// coordinates then start at the same byte column as in lines without the sign.
std::string inCodePage437(std::string_view line) {
    std::string bytes(line);
    // Searching from the start each time still ends, because the byte put in can't form part of
    // another two-byte match.
    for (std::size_t at; (at = bytes.find(degreeInUtf8)) != std::string::npos;)
        bytes.replace(at, degreeInUtf8.size(), "\xF8");
    return bytes;
}

}  // namespace

// The view points into a static array that is never changed after it is built, so callers may keep
// it without copying the text.
std::string_view catalogueLine(int index) {
    static const auto lines = [] {
        std::array<std::string, catalogueSize> bytes;
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = inCodePage437(listed[i]);
        return bytes;
    }();
    // A negative index becomes a huge unsigned number, so it fails the range check of at() just as
    // 68 does, and both throw std::out_of_range.
    return lines.at(static_cast<std::size_t>(index));
}

// Takes its own copy of the line, so the caller's text keeps its code page bytes and its padding.
std::string shownOnScreen(std::string line) {
    // The two bytes put in, C2h and B0h, don't include F8h, so each pass leaves one sign fewer to
    // find.
    for (std::size_t at; (at = line.find('\xF8')) != std::string::npos;) line.replace(at, 1, degreeInUtf8);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    // Only blanks at the end are dropped; those between name and coordinates stay, and a line of
    // nothing but blanks comes back empty.
    return line;
}

}  // namespace flightplan::support
