/*
 * Keeps the catalogue as a constant table of finished lines and hands them out by index. An
 * entry's position is its index, so moving one changes which star a given index yields. The views
 * point at string literals, which last for the whole run, so a caller may keep a line without
 * copying it. The array's size is fixed by StarCatalogue::size: one entry too many does not
 * compile, while one too few would leave an empty line at the end. The degree sign is a single
 * byte, so byte counts and columns agree, and the longest lines, those ending in -2 or -1, take 28
 * bytes.
 */
#include "core/star_catalogue.h"

namespace flightplan {

namespace {

// Name from column 1, x right-aligned to column 25, comma in 26, y from 27.
// One line each, the degree sign's escape split off the digits after it.
// clang-format off
constexpr std::array<std::string_view, StarCatalogue::size> catalogueLines = {
    "Sol                     0,0",
    "Tau Ceti                0,0",
    "Lalande 21185           0,0",
    "Wolf 359                0,0",
    "Ross 128                0,0",
    "Alpha Centauri          0,0",
    "Lalande 25372           0,0",
    "CD-37\xF8" "15492             0,0",
    "Ross 248                0,1",
    "Groombridge 34          0,1",
    "van Maanens Star        0,1",
    "Giclas 158-27           0,1",
    "AC+79\xF8" "3888              0,2",
    "Eta Cassiopeia          0,2",
    "Sigma Draconis         -1,2",
    "BD+43\xF8" "4305             -1,2",
    "BD 946                 -1,2",
    "Kruger 60              -1,2",
    "61 Cygni               -1,1",
    "Luyten 789-6           -1,0",
    "Barnards Star          -1,0",
    "Formalhaut             -1,0",
    "Lacaille 9352          -1,0",
    "Ross 154               -1,0",
    "Delta Pavonis          -1,-2",
    "-40\xF8" "9712               -1,-2",
    "Luyten 205-128         -1,-2",
    "Beta Hydri              0,-2",
    "Luyten 1159-16          1,1",
    "Epsilon Eridani         1,0",
    "Procyon                 1,0",
    "Sirius                  1,0",
    "82 Eridani              1,0",
    "Luyten 97-12            1,-2",
    "Epsilon Indi           -1,-1",
    "CD-49\xF8" "13515            -1,-1",
    "CD-44\xF8" "11909            -1,-1",
    "CD-46\xF8" "11540            -1,-1",
    "-11\xF8" "3759               -1,-1",
    "Zeandcan               -2,2",
    "Encea                  -2,2",
    "Altair                 -2,1",
    "70 Ophiuchi            -2,0",
    "Arcturus               -2,0",
    "Wolf 630               -2,-1",
    "36 Ophiuchi            -2,-1",
    "Quexce                 -2,-2",
    "Cemiess                -2,-2",
    "Zeandin                 2,2",
    "Zeanlia                 2,2",
    "Ethwaze                 2,2",
    "Zedacan                 2,2",
    "Enexex                  2,2",
    "Ross 986                2,1",
    "Wolf 294                2,1",
    "Ross 47                 2,1",
    "Omicron Eridani         2,0",
    "Ross 614                2,0",
    "LP 658-2                2,0",
    "YZ Canis Minoris        2,0",
    "Luyten 674-15           2,-1",
    "Anphiex                 2,-2",
    "Zeancan                 2,-2",
    "Edliaze                 2,-2",
    "Ackandso                2,-2",
    "Liaququ                 2,-2",
    "Laedgre                 2,-2",
    "Vefaol                  2,-2",
};
// clang-format on

}  // namespace

// Valid indexes run from 0, the Sol line, to 67, the Vefaol line. The cast turns a negative index
// into a very large unsigned one, so the single bounds check in at() covers both ends: -1 and 68
// both throw std::out_of_range.
std::string_view StarCatalogue::lineAt(int index) { return catalogueLines.at(static_cast<std::size_t>(index)); }

}  // namespace flightplan
