#pragma once
// The plan procedure both programs share: the dialogue, the seeding, and the
// plan text written to an output target.
#include "core/random_source.h"
#include "textio/output_target.h"

namespace flightplan {

// Every value is a single, as the program stores it; all start at 0.
struct PlanValues {
    float generationCode = 0;
    float waypointCount = 0;
    float waypointNumber = 0;
    float waypointStep = 0;
    float waypointLimit = 0;
    float drawnIndex = 0;
    float previousIndex = 0;
};

class PlanGenerator {
public:
    void seedWithCode(float code);
    void writePlan(OutputTarget& target, float code, float count);

    const PlanValues& values() const noexcept { return values_; }
    const RandomSource& random() const noexcept { return random_; }

private:
    void writeLine(OutputTarget& target, std::string_view text);
    void writeWaypoint(OutputTarget& target);
    void drawIndex();

    PlanValues values_;
    RandomSource random_;
};

}  // namespace flightplan
