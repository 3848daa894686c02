// The dialogue steps of the plan procedure, on the console and its input
// statement.
#include "core/plan_generator.h"
#include "core/plan_texts.h"
#include "textio/number/number_text.h"

namespace flightplan {

void PlanGenerator::showWelcome(TextConsole& console) {
    console.writeText(texts::welcome);
    console.endLine();
}

float PlanGenerator::readNumber(LineInput& input) {
    input.beginInput(InputStatement{});
    return storeAsSingle(input.nextNumberField());
}

float PlanGenerator::askGenerationCode(TextConsole& console, LineInput& input) {
    for (;;) {
        console.writeText(texts::codePrompt);
        console.endLine();
        console.writeText(texts::codeRange);
        console.endLine();
        values_.generationCode = readNumber(input);
        checkPendingError();
        // The stored single itself is tested: 12.5 is in range, 32767.5 is not.
        if (!(values_.generationCode > 32767.0f || values_.generationCode < -32768.0f)) return values_.generationCode;
        console.writeText(texts::codeOutOfRange);
        console.endLine();
    }
}

float PlanGenerator::askWaypointCount(TextConsole& console, LineInput& input) {
    console.writeText(texts::countPrompt);
    console.endLine();
    values_.waypointCount = readNumber(input);
    checkPendingError();
    return values_.waypointCount;
}

}  // namespace flightplan
