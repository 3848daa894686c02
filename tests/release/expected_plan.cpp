/*
 * Builds the plan of code 1234 and count 5 as the exact text a test expects, both as file bytes
 * and as a redirected screen. Both builders walk the same waypoint list in order, so a changed
 * draw means changing that list alone. The version is read apart from this, out of the build
 * description.
 */
#include "release/expected_plan.h"

#include <regex>

#include "core/plan_texts.h"
#include "core/star_catalogue.h"
#include "release/run_program.h"

namespace flightplan::test {

namespace {

// The waypoints that code 1234 and count 5 draw.
constexpr int waypoints[] = {59, 5, 33, 18, 4};

std::string toUtf8(std::string_view cp437) {
    std::string text;
    // Byte F8 is the degree sign in code page 437; other bytes pass unchanged, which is right only
    // while they are ASCII.
    for (const char c : cp437) text += c == '\xF8' ? std::string{"\u00B0"} : std::string(1, c);
    return text;
}

}  // namespace

std::string planFileBytes() {
    std::string plan;
    auto line = [&](std::string_view text) { (plan += text) += "\r\n"; };
    line(texts::planHeading);
    line(texts::planRule);
    for (const int index : waypoints) line(StarCatalogue::lineAt(index));
    line("");
    line(std::string{texts::codeLine} + " 1234 ");
    return plan;
}

std::string planScreenText() {
    std::string screen;
    auto line = [&](std::string_view text) { (screen += toUtf8(text)) += '\n'; };
    line(texts::planHeading);
    line(texts::planRule);
    for (const int index : waypoints) line(StarCatalogue::lineAt(index));
    line("");
    line(std::string{texts::codeLine} + " 1234");
    line(texts::planRule);
    return screen;
}

std::string projectVersion() {
    const std::string build = contentsOf(FLIGHTPLAN_SOURCE_DIR "/CMakeLists.txt");
    std::smatch match;
    std::regex_search(build, match, std::regex{R"(project\(flightplan VERSION ([0-9.]+))"});
    return match.size() > 1 ? match[1].str() : std::string{"(no version found)"};
}

}  // namespace flightplan::test
