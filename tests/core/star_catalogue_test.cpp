/*
 * Checks the star table's text byte by byte, because plans print its lines unchanged: first the
 * two ends and the full list, then the column layout that the lines share, and last the one-byte
 * degree sign.
 */
#include "core/star_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "support/catalogue_lines.h"

namespace flightplan {
namespace {

TEST(StarCatalogue, EndsOfTheTable) {
    EXPECT_EQ(StarCatalogue::lineAt(0), "Sol                     0,0");
    EXPECT_EQ(StarCatalogue::lineAt(67), "Vefaol                  2,-2");
}

TEST(StarCatalogue, EveryLineIsTheListedOne) {
    for (int i = 0; i < support::catalogueSize; ++i)
        EXPECT_EQ(StarCatalogue::lineAt(i), support::catalogueLine(i)) << i;
}

TEST(StarCatalogue, EveryLineFollowsTheLayout) {
    const std::set<int> degreeLines{7, 12, 15, 25, 35, 36, 37, 38};
    const std::set<std::string_view> coordinates{"0", "1", "2", "-1", "-2"};
    for (int i = 0; i < StarCatalogue::size; ++i) {
        SCOPED_TRACE(i);
        const std::string_view line = StarCatalogue::lineAt(i);
        // This guards the fixed positions used below: column 25 and at least one character after
        // it.
        ASSERT_TRUE(line.size() == 27 || line.size() == 28);
        EXPECT_EQ(line[25], ',');
        const std::string_view y = line.substr(26);
        EXPECT_TRUE(coordinates.count(y));
        EXPECT_EQ(line.size() == 28, y[0] == '-');
        // x ends in column 25, preceded by blanks back to the name.
        const auto xStart = line.find_last_of(' ', 24) + 1;
        EXPECT_TRUE(coordinates.count(line.substr(xStart, 25 - xStart)));
        // The name ends at the first double blank, so a single blank may stand inside it.
        const auto nameEnd = line.find("  ");
        ASSERT_NE(nameEnd, std::string_view::npos);
        EXPECT_GE(nameEnd, 3u);
        EXPECT_LE(nameEnd, 16u);
        EXPECT_GE(xStart - nameEnd, 8u);
        const bool hasDegree = line.find('\xF8') != std::string_view::npos;
        EXPECT_EQ(hasDegree, degreeLines.count(i) == 1);
        // Where char is signed, 0xF8 reads as a negative number, hence the cast before comparing.
        EXPECT_TRUE(std::all_of(line.begin(), line.end(), [](char c) {
            const auto b = static_cast<unsigned char>(c);
            return b == 0xF8 || (b >= 0x20 && b < 0x7F);
        }));
    }
}

// The literals are split after \xF8 because a hex escape would take the digits that follow as part
// of itself.
TEST(StarCatalogue, DegreeSignIsOneByte) {
    EXPECT_EQ(StarCatalogue::lineAt(7),
              "CD-37\xF8"
              "15492             0,0");
    EXPECT_EQ(StarCatalogue::lineAt(38),
              "-11\xF8"
              "3759               -1,-1");
}

}  // namespace
}  // namespace flightplan
