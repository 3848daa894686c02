#include "textio/frame/run_frame.h"

#include <cstdlib>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "platform/file_services.h"
#include "platform/signals.h"
#include "terminal/terminal.h"
#include "platform/tone_output.h"
#include "textio/frame/error_report.h"
#include "textio/number/extended.h"
#include "textio/console/line_input.h"
#include "textio/console/text_console.h"
#include "textio/frame/tone_service.h"

namespace flightplan {

namespace {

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

// One line for logs and scripts, where the screen is not seen, written in one
// piece as the command line writes there. Its failure is not reported: the
// exit status already tells how the run ended.
void tellStandardError(const Program& program, std::string_view text) {
    std::string line{program.name};
    line += ": ";
    line += text;
    line += '\n';
    platform::FileServices{}.writeAll(platform::standardError(), line.data(), line.size());
}

RunOutcome runDialogue(const Program& program) {
    terminal::Terminal terminal;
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
    if (!outcome.report.empty() && !terminal.showsStandardError()) tellStandardError(program, outcome.report);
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
    // CGASNOWCHK is not read: its retrace wait kept flecks off a CGA, and a terminal has none.
    chooseArithmeticEngine();
    platform::installSignalHandlers();
    const RunOutcome outcome = runDialogue(program);
    // A signal noted after the run's last check still ends the process its way.
    const int signal = outcome.signal != 0 ? outcome.signal : platform::pendingTermination();
    if (signal != 0) platform::endBySignal(signal);
    if (!outcome.internalFailure.empty()) tellStandardError(program, "internal failure: " + outcome.internalFailure);
    // A run-time error's code says more than a lost final screen.
    if (!outcome.outputFailure.empty()) {
        tellStandardError(program, "write error: " + outcome.outputFailure);
        if (outcome.status == 0) return internalFailureStatus;
    }
    return outcome.status;
}

}  // namespace flightplan
