#pragma once
// The frame of every run: start-up, program start, the main sequence, the
// run-time error report and the end sequence. A program supplies what
// differs: its name, its main sequence, its clean-up and its help text.
#include <functional>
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
    // What --help tells about the program.
    std::string_view helpText;
    std::function<void(RunContext& run)> mainSequence;
    // Closes every open file, failures ignored; also run when a signal ends
    // the run. Empty for a program without files.
    std::function<void()> closeFiles;
};

struct RunOutcome {
    int status = 0;               // the exit status
    int signal = 0;               // a signal that ended the run, or 0
    std::string internalFailure;  // a failure that is no run-time error
};

// Program start, the main sequence, the report of a run-time error and the
// end sequence, over a run already composed.
RunOutcome runProgram(RunContext& run, const Program& program);

// Start-up and the run: returns the exit status (0 after a complete run, the
// run-time error's code after a report). A signal that ends the run ends the
// process with that signal after the end sequence.
int startUp(const Program& program);

}  // namespace flightplan
