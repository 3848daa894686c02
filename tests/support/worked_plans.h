#pragma once
// Plans worked out from the generator's definition, each as its catalogue
// indices: the expected plans of the tests that run a program. The lines come
// from the catalogue as the tests know it (catalogue_lines.h), never from the
// program's own.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace flightplan::support {

struct WorkedPlan {
    std::string code;            // as typed
    std::string count;           // as typed
    std::string printedCode;     // the code in the printed form of numbers
    std::vector<int> waypoints;  // catalogue indices, in the order drawn
};

// The first draw gives index 0, equal to the start value, and is drawn again.
extern const WorkedPlan code0count5;
// The fifth draw repeats 57 and is drawn again; index 0 comes third.
extern const WorkedPlan code19count6;
extern const WorkedPlan code1234count5;
// A lone minus sign is negative zero: a sequence of its own, printed as 0.
extern const WorkedPlan minusZeroCount5;

// A worked plan's first `count` waypoints: the plan of its code with that count.
WorkedPlan firstWaypoints(const WorkedPlan& plan, std::size_t count);

// The plan of a whole code from -32768 to 32767 and a count of at least 0,
// drawn by the model of plan_model.h: for plans too long to work by hand.
WorkedPlan modelledPlan(int code, int count);

// The plan's own lines around the waypoints.
inline constexpr std::string_view planHeading = "THE STAR SYSTEMS SELECTED FOR YOUR TRIP ARE AS FOLLOWS:";
inline constexpr std::string_view planRule = "------------------------------------------------------";
inline constexpr std::string_view planCodeLabel = "The Generation Code for this Plan is: ";

// The plan's lines in code page 437, without line ends.
std::vector<std::string> planLines(const WorkedPlan& plan);

// The dialogue's answers after the file name: code and count, LF after each.
std::string answers(const WorkedPlan& plan);

// The plan as a file or device gets it: code page 437, CR LF after each line.
std::string planFileBytes(const WorkedPlan& plan);

// The file's bytes up to the end of the last waypoint line: how a plan of the
// same code with more waypoints begins.
std::string planFileStart(const WorkedPlan& plan);

// Why `bytes` are not the start of a plan of the worked plan's code with any
// number of waypoints, or "" when they are: the worked plan's first lines,
// then whole catalogue lines, none the same as the one before it, and at most
// the start of one more.
std::string notAPlanStart(std::string_view bytes, const WorkedPlan& plan);

// The final screen after the plan, as the screen program writes it to a
// redirected standard output: UTF-8, trailing blanks dropped, LF line ends.
std::string planScreenText(const WorkedPlan& plan);
// The same, row by row.
std::vector<std::string> planScreenRows(const WorkedPlan& plan);

// The screen program's dialogue as an 80-column screen shows it, row by row,
// trailing blanks dropped: the code's question once for each code typed, each
// but the last refused as out of range, then, when a count is given, the
// count's question and answer.
std::vector<std::string> dialogueRows(const std::vector<std::string>& codes,
                                      const std::optional<std::string>& count = std::nullopt);

}  // namespace flightplan::support
