#include "core/plan_generator.h"

#include "core/plan_texts.h"
#include "core/star_catalogue.h"
#include "textio/number/stored_single.h"

namespace flightplan {

void PlanGenerator::seedWithCode(float code) {
    random_.seed(code);
    checkPendingError();
}

void PlanGenerator::writePlan(OutputTarget& target, float code, float count) {
    writeLine(target, texts::planHeading);
    writeLine(target, texts::planRule);

    values_.waypointLimit = asSingle(count);
    values_.waypointStep = 1;
    values_.waypointNumber = 1;
    checkPendingError();
    while (!(values_.waypointNumber > values_.waypointLimit)) {
        writeWaypoint(target);
        const float next = asSingle(values_.waypointStep + values_.waypointNumber);
        // From 2^24 on the single counter cannot grow: stop rather than loop forever.
        if (next == values_.waypointNumber) break;
        values_.waypointNumber = next;
    }

    writeLine(target, "");
    target.writeText(texts::codeLine);
    target.writeNumber(code);
    target.endLine();
    if (target.checksEachLine()) checkPendingError();
}

void PlanGenerator::writeLine(OutputTarget& target, std::string_view text) {
    target.writeText(text);
    target.endLine();
    if (target.checksEachLine()) checkPendingError();
}

void PlanGenerator::drawIndex() {
    do {
        const double fraction = random_.nextFraction();
        values_.drawnIndex = asSingle(static_cast<float>(RandomSource::roundDown(68.0 * fraction)));
        checkPendingError();
    } while (values_.drawnIndex == values_.previousIndex);
}

void PlanGenerator::writeWaypoint(OutputTarget& target) {
    drawIndex();
    writeLine(target, StarCatalogue::lineAt(static_cast<int>(values_.drawnIndex)));
    values_.previousIndex = values_.drawnIndex;
}

}  // namespace flightplan
