#pragma once
// Plans worked out from the generator's definition, each as its catalogue
// indices: the expected plans of the tests that run a program. The lines come
// from the catalogue as the tests know it (catalogue_lines.h), never from the
// program's own.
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

// The plan of a whole code from -32768 to 32767 and a count of at least 0,
// drawn by the model of plan_model.h: for plans too long to work by hand.
WorkedPlan modelledPlan(int code, int count);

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

}  // namespace flightplan::support
