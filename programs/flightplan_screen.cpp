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

void mainSequence(RunContext& run, const Answers& answers) {
    PlanGenerator generator;
    run.console.clearScreen();
    generator.showWelcome(run.console);
    // Each answer is queued right before its own question; with both queued up front, a count
    // given alone would be read as the code.
    typeAnswer(run.input, answers.code);
    const float code = generator.askGenerationCode(run.console, run.input);
    typeAnswer(run.input, answers.count);
    const float count = generator.askWaypointCount(run.console, run.input);
    generator.seedWithCode(code);
    run.console.clearScreen();
    generator.writePlan(run.console, code, count);
    run.console.writeText(texts::planRule);
    run.console.endLine();
    run.beep();
}

}  // namespace

// The lambda holds answers by reference: it is built before enterProgram parses the arguments, and
// a copy taken then would be empty. planOnly makes --file an unknown option here.
int main(int argc, char** argv) {
    Answers answers;
    return enterProgram(argc, argv, Asks::planOnly, answers,
                        {"flightplan-screen", help::screen, [&](RunContext& run) { mainSequence(run, answers); }, {}});
}
