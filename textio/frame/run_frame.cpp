#include "textio/frame/run_frame.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>
#include <string>

#include "platform/environment.h"
#include "platform/signals.h"
#include "platform/terminal.h"
#include "platform/tone_output.h"
#include "textio/frame/error_report.h"
#include "textio/number/extended.h"
#include "textio/console/line_input.h"
#include "textio/console/text_console.h"
#include "textio/frame/tone_service.h"

namespace flightplan {

namespace {

// Whether screen writes wait for the display's retrace, as a PC's colour
// adapter needed against flecks ("snow"). Read at start-up like "87"; a
// terminal has no snow to wait for, so it is only recorded.
platform::Switch snowCheck = platform::Switch::detect;

// A failure that is not a run-time error: reported on standard error once
// the terminal is handed back.
constexpr int internalFailureStatus = 1;  // no run-time error has the code 1

void programStart(RunContext& run) {
    resetErrorState();
    run.tone.resetTone();
}

// The tone (cut off when a signal ends the run), then the files, then the
// console handed back.
void endProgram(RunContext& run, const Program& program, RunOutcome& outcome) {
    if (outcome.signal != 0) {
        run.tone.silence();
    } else {
        run.tone.stopTone();
    }
    if (program.closeFiles) {
        try {
            program.closeFiles();
        } catch (...) {
        }
    }
    try {
        run.console.endConsole();
    } catch (const platform::Interrupted& interrupted) {
        if (outcome.signal == 0) outcome.signal = interrupted.signal;
    }
}

// After a playing tone has finished, on a fresh row; no line end after it.
void report(RunContext& run, const RunTimeError& error, RunOutcome& outcome) {
    outcome.status = error.code;
    outcome.report = errorReportText(error);
    try {
        run.tone.waitTone();
        run.console.endLine();
        run.console.putText(outcome.report);
    } catch (const platform::Interrupted& interrupted) {
        outcome.signal = interrupted.signal;
    }
}

// For logs and scripts, where the screen is not seen.
void reportOnStandardError(const Program& program, const std::string& report) {
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(program.name.size()), program.name.data(), report.c_str());
    std::fflush(stderr);
}

RunOutcome runDialogue(const Program& program) {
    platform::Terminal terminal;
    TextConsole console(terminal, terminal.consoleColumns());
    LineInput input(console, terminal);
    const auto toneChoice = platform::toneChoiceFromValue(std::getenv("FLIGHTPLAN_TONE"));
    const auto output = platform::makeToneOutput(toneChoice, platform::toneTerminal());
    ToneService tone(platform::systemClockCalls(), *output,
                     toneChoice == platform::ToneChoice::off ? BeepChoice::off : BeepChoice::sounds);
    RunContext run{console, input, tone};
    console.startConsole();
    RunOutcome outcome = runProgram(run, program);
    outcome.outputFailure = terminal.outputFailure();
    if (!outcome.report.empty() && !terminal.showsStandardError()) reportOnStandardError(program, outcome.report);
    return outcome;
}

}  // namespace

RunOutcome runProgram(RunContext& run, const Program& program) {
    RunOutcome outcome;
    try {
        programStart(run);
        program.mainSequence(run);
    } catch (const RunTimeError& error) {
        report(run, error, outcome);
    } catch (const platform::Interrupted& interrupted) {
        outcome.signal = interrupted.signal;
    } catch (const std::bad_alloc&) {
        report(run, RunTimeError{static_cast<std::uint8_t>(ErrorCode::outOfMemory), 0}, outcome);
    } catch (const std::exception& failure) {
        outcome.status = internalFailureStatus;
        outcome.internalFailure = failure.what();
    } catch (...) {
        outcome.status = internalFailureStatus;
        outcome.internalFailure = "an unknown exception";
    }
    endProgram(run, program, outcome);
    return outcome;
}

void RunContext::beep(Site site) {
    console.present();
    tone.beep(site);
}

int startUp(const Program& program) {
    chooseArithmeticEngine();
    snowCheck = platform::environmentSwitch("CGASNOWCHK");
    platform::installSignalHandlers();
    const RunOutcome outcome = runDialogue(program);
    // A signal noted after the run's last check still ends the process its way.
    const int signal = outcome.signal != 0 ? outcome.signal : platform::pendingTermination();
    if (signal != 0) platform::endBySignal(signal);
    if (!outcome.internalFailure.empty()) {
        std::fprintf(stderr, "%.*s: internal failure: %s\n", static_cast<int>(program.name.size()), program.name.data(),
                     outcome.internalFailure.c_str());
    }
    // A run-time error's code says more than a lost final screen.
    if (!outcome.outputFailure.empty()) {
        std::fprintf(stderr, "%.*s: write error: %s\n", static_cast<int>(program.name.size()), program.name.data(),
                     outcome.outputFailure.c_str());
        if (outcome.status == 0) return internalFailureStatus;
    }
    return outcome.status;
}

}  // namespace flightplan
