#pragma once
// The programs' command line, in the GNU style: the answers to the dialogue's
// questions (-f/--file, -c/--code, -n/--count, each with its value after "="
// or in the next argument, the short ones also attached: -c1234), -h/--help
// and --version; "--" ends the options. Anything else is a usage error.
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_services.h"
#include "textio/console/line_input.h"
#include "textio/frame/run_frame.h"

namespace flightplan {

// The answers given on the command line, as UTF-8: the code and the count,
// each typed into its question; the file name, the exact name of the file.
struct Answers {
    std::optional<std::string> file;
    std::optional<std::string> code;
    std::optional<std::string> count;
};

// Whether the program's first question is the file name (--file is an option).
enum class Asks : bool { planOnly, fileNameFirst };

// Returns nullopt when the dialogue should run, `answers` holding what the
// command line gave; otherwise the exit status: 0 after --help or --version,
// 2 for an unknown option, an option given twice, a missing value or an
// argument that is no option (with the usage on standard error), 1 when the
// answer could not be written to standard output.
std::optional<int> handleCommandLine(const Program& program, Asks asks, std::string_view version, int argc, char** argv,
                                     Answers& answers, platform::Handle out = platform::standardOutput(),
                                     platform::Handle err = platform::standardError());

// The answer, if the command line gave one, is typed into the next question
// as if the user typed it and then Enter; the question's own checks apply.
inline void typeAnswer(LineInput& input, const std::optional<std::string>& answer) {
    if (answer) input.typeAhead(*answer);
}

// A program's entry: its command line first, before the terminal is touched,
// then the run. Only the programs are built with their version.
#ifdef FLIGHTPLAN_VERSION
inline int enterProgram(int argc, char** argv, Asks asks, Answers& answers, const Program& program) {
    if (const auto status = handleCommandLine(program, asks, FLIGHTPLAN_VERSION, argc, argv, answers)) return *status;
    return startUp(program);
}
#endif

}  // namespace flightplan
