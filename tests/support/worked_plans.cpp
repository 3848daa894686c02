/*
 * Holds the worked plans and turns them into the forms tests compare with. planLines is the common
 * base: the file bytes add CR LF to its lines, and the screen rows pass them through
 * shownOnScreen. notAPlanStart works the other way, checking given bytes against a plan's
 * beginning and then against the catalogue.
 */
#include "support/worked_plans.h"

#include <cstdlib>

#include "support/catalogue_lines.h"
#include "support/plan_model.h"

namespace flightplan::support {

const WorkedPlan code0count5{"0", "5", " 0 ", {2, 58, 13, 18, 45}};
const WorkedPlan code19count6{"19", "6", " 19 ", {44, 12, 0, 57, 30, 38}};
const WorkedPlan code1234count5{"1234", "5", " 1234 ", {59, 5, 33, 18, 4}};
// modelledPlan cannot produce this plan, since an int has no negative zero.
const WorkedPlan minusZeroCount5{"-", "5", " 0 ", {34, 36, 24, 47, 52}};

std::vector<std::string> planLines(const WorkedPlan& plan) {
    std::vector<std::string> lines{std::string(planHeading), std::string(planRule)};
    for (const int index : plan.waypoints) lines.emplace_back(catalogueLine(index));
    lines.emplace_back();
    lines.push_back(std::string(planCodeLabel) + plan.printedCode);
    return lines;
}

// The count must not exceed the waypoints worked out: resize would fill the rest with index 0.
WorkedPlan firstWaypoints(const WorkedPlan& plan, std::size_t count) {
    WorkedPlan first = plan;
    first.count = std::to_string(count);
    first.waypoints.resize(count);
    return first;
}

WorkedPlan modelledPlan(int code, int count) {
    // A whole number of at most five digits prints plainly after its sign position.
    const std::string printed = (code < 0 ? "-" : " ") + std::to_string(std::abs(code)) + " ";
    // Whole codes in this range are exact as floats, so the model draws from the very code that is
    // printed.
    return {std::to_string(code), std::to_string(count), printed,
            modelledWaypoints(static_cast<float>(code), static_cast<std::size_t>(count))};
}

std::string answers(const WorkedPlan& plan) { return plan.code + "\n" + plan.count + "\n"; }

std::string planFileBytes(const WorkedPlan& plan) {
    std::string bytes;
    for (const auto& line : planLines(plan)) bytes += line + "\r\n";
    return bytes;
}

std::string planFileStart(const WorkedPlan& plan) {
    std::string bytes = planFileBytes(plan);
    const auto codeLineAt = bytes.rfind(std::string(planCodeLabel));
    // The 2 is the empty line's CR LF; the last waypoint keeps its own, so further waypoint lines
    // can follow directly.
    return bytes.substr(0, codeLineAt - 2);  // without the empty line before it
}

std::string notAPlanStart(std::string_view bytes, const WorkedPlan& plan) {
    const std::string start = planFileStart(plan);
    if (bytes.size() <= start.size())
        return start.starts_with(bytes) ? "" : "the bytes differ from the start of the worked plan";
    if (!bytes.starts_with(start)) return "the bytes do not begin with the worked plan";
    // Starting from the worked plan's last waypoint catches a repeat across the join. The plan
    // needs at least one waypoint here.
    std::string_view previous = catalogueLine(plan.waypoints.back());
    for (std::size_t at = start.size(); at < bytes.size();) {
        const auto end = bytes.find("\r\n", at);
        std::string_view line = bytes.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        // The last line may have been cut anywhere, between CR and LF too.
        const bool whole = end != std::string_view::npos || line.ends_with('\r');
        if (line.ends_with('\r')) line.remove_suffix(1);
        bool known = false;
        for (int index = 0; index < catalogueSize && !known; ++index) {
            const std::string_view entry = catalogueLine(index);
            // A finished line must equal an entry, while a cut one need only begin one.
            known = whole ? entry == line : entry.starts_with(line);
        }
        if (!known) return "no catalogue line at byte " + std::to_string(at);
        // A cut line shorter than the previous entry passes, as it may still become another.
        if (line == previous) return "a catalogue line repeated at byte " + std::to_string(at);
        previous = line;
        at = end == std::string_view::npos ? bytes.size() : end + 2;
    }
    return "";
}

std::vector<std::string> planScreenRows(const WorkedPlan& plan) {
    std::vector<std::string> rows;
    for (const auto& line : planLines(plan)) rows.push_back(shownOnScreen(line));
    // The screen shows a closing rule that the file's lines do not have.
    rows.emplace_back(planRule);
    return rows;
}

std::string planScreenText(const WorkedPlan& plan) {
    std::string text;
    for (const auto& row : planScreenRows(plan)) text += row + "\n";
    return text;
}

// Two codes and a count give 10 rows: the welcome, 3 for the first code, the refusal and 3 for the
// second, then 2 for the count.
std::vector<std::string> dialogueRows(const std::vector<std::string>& codes, const std::optional<std::string>& count) {
    const auto typed = [](const std::string& answer) { return shownOnScreen("? " + answer); };
    std::vector<std::string> rows{"- WELCOME COMMANDER -"};
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (i > 0) rows.emplace_back("Your Code Number input is - OUT OF RANGE -");
        rows.insert(rows.end(), {"Enter Random Fight Plan Generation Code Number:",
                                 "(input any number from -32768 to 32767)", typed(codes[i])});
    }
    if (count) rows.insert(rows.end(), {"Enter the Number of Waypoints desired in this Flight Plan:", typed(*count)});
    return rows;
}

}  // namespace flightplan::support
