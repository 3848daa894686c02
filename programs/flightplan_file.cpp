// flightplan-file: the file name first (the file is opened before any other
// question), then the dialogue, the plan into the file, a beep, the close,
// and the name the plan was saved under.
#include <string>

#include "core/plan_generator.h"
#include "programs/command_line.h"
#include "programs/help_texts.h"
#include "textio/channel/file_target.h"
#include "textio/console/line_input.h"
#include "textio/channel/output_file.h"
#include "textio/channel/typed_path.h"
#include "textio/frame/run_frame.h"
#include "textio/console/text_console.h"

namespace {

using namespace flightplan;

constexpr FileNumber planFile = 1;
constexpr InputStatement fileNameQuestion{"Enter Filename: ", 0};

// The name as typed, or the exact one the command line gave, which is shown
// as if typed but never read as a typed line. Returns the name as the
// console shows it.
std::string openPlanFile(RunContext& run, OutputFile& files, const Answers& answers) {
    if (answers.file) {
        std::string shown = shownFormOfPath(*answers.file);
        run.input.showAnswer(fileNameQuestion, shown);
        files.openPathForOutput(*answers.file, planFile);
        return shown;
    }
    run.input.beginInput(fileNameQuestion);
    std::string typed = run.input.nextTextField();
    files.openForOutput(typed, planFile);
    return typed;
}

void mainSequence(RunContext& run, OutputFile& files, const Answers& answers) {
    files.setScreen(&run.console);
    PlanGenerator generator;
    run.console.clearScreen();
    generator.showWelcome(run.console);
    const std::string fileName = openPlanFile(run, files, answers);
    typeAnswer(run.input, answers.code);
    const float code = generator.askGenerationCode(run.console, run.input);
    typeAnswer(run.input, answers.count);
    const float count = generator.askWaypointCount(run.console, run.input);
    generator.seedWithCode(code);
    FileTarget target(files, planFile);
    try {
        generator.writePlan(target, code, count);
    } catch (const RunTimeError&) {
        // Bytes the file still holds back go out before any report; should
        // they fail, that earlier failure is the one reported.
        files.writeOut();
        throw;
    }
    // The file's last bytes reach it before the beep, so a failure to write
    // them is reported where the plan failed, without a beep.
    files.writeOut();
    run.beep();
    files.closeAll();
    run.console.writeText("Flight Plan created Commander.  Saved under: ");
    run.console.writeText(fileName);
    run.console.endLine();
}

}  // namespace

int main(int argc, char** argv) {
    // One channel list for the run: the main sequence writes through it, the
    // end sequence closes it, also after an error report or a signal.
    OutputFile files;
    Answers answers;
    return enterProgram(argc, argv, Asks::fileNameFirst, answers,
                        {"flightplan-file", help::file, [&](RunContext& run) { mainSequence(run, files, answers); },
                         [&] { files.closeAllQuietly(); }});
}
