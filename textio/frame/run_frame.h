#pragma once
// The frame of every run: start-up, program start, the main sequence, the
// run-time error report and the end sequence. A program supplies its main
// sequence and, if it has files, how to close them.
#include <source_location>
#include <string>
#include <string_view>

#include "textio/error_state.h"

namespace flightplan {

class TextConsole;
class LineInput;
class ToneService;

// What a main sequence works with.
struct RunContext {
    TextConsole& console;
    LineInput& input;
    ToneService& tone;

    // Shows what the console holds, then beeps.
    void beep(Site site = std::source_location::current());
};

struct Program {
    std::string_view name;
    void (*mainSequence)(RunContext& run);
    // Closes every open file, failures ignored; also run when a signal ends
    // the run. Null for a program without files.
    void (*closeFiles)();
};

struct RunOutcome {
    int status = 0;               // the exit status
    int signal = 0;               // a signal that ended the run, or 0
    std::string internalFailure;  // a failure that is no run-time error
    std::string report;           // the run-time error report shown, or empty
};

// Program start, the main sequence, the report of a run-time error and the
// end sequence, over a run already composed.
RunOutcome runProgram(RunContext& run, const Program& program);

// The program's entry: returns the exit status (0 after a complete run, the
// run-time error's code after a report, or the command line's answer). A
// signal that ends the run ends the process with that signal after the end
// sequence. `version` is what --version shows.
int startUp(int argc, char** argv, const Program& program, std::string_view version);

// Only the programs are built with their version.
#ifdef FLIGHTPLAN_VERSION
inline int startUp(int argc, char** argv, const Program& program) {
    return startUp(argc, argv, program, FLIGHTPLAN_VERSION);
}
#endif

}  // namespace flightplan
