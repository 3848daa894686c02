// flightplan-screen: the dialogue, then the plan on the console, closed by a
// line of dashes and a beep.
#include "core/plan_generator.h"
#include "core/plan_texts.h"
#include "programs/command_line.h"
#include "programs/help_texts.h"
#include "textio/frame/run_frame.h"
#include "textio/console/text_console.h"

namespace {

using namespace flightplan;

void mainSequence(RunContext& run) {
    PlanGenerator generator;
    run.console.clearScreen();
    generator.showWelcome(run.console);
    const float code = generator.askGenerationCode(run.console, run.input);
    const float count = generator.askWaypointCount(run.console, run.input);
    generator.seedWithCode(code);
    run.console.clearScreen();
    generator.writePlan(run.console, code, count);
    run.console.writeText(texts::planRule);
    run.console.endLine();
    run.beep();
}

}  // namespace

int main(int argc, char** argv) {
    return enterProgram(argc, argv, {"flightplan-screen", help::screen, mainSequence, {}});
}
