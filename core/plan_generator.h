#pragma once
// The plan procedure both programs share: the dialogue, the seeding, and the
// plan text written to an output target.
#include <cstdint>
#include <string_view>

#include "core/random_source.h"
#include "textio/console/line_input.h"
#include "textio/console/output_target.h"
#include "textio/console/text_console.h"

namespace flightplan {

// Every value is a single, as the program stores it; all start at 0.
struct PlanValues {
    float generationCode = 0;
    float waypointCount = 0;
    float waypointNumber = 0;
    float waypointLimit = 0;
    float drawnIndex = 0;
    float previousIndex = 0;
};

// The dialogue runs on the console and its input statement, which the
// program hands to each step.
class PlanGenerator {
public:
    void showWelcome(TextConsole& console);
    // Asks again, both prompt lines included, until the code lies in
    // -32768..32767.
    float askGenerationCode(TextConsole& console, LineInput& input);
    float askWaypointCount(TextConsole& console, LineInput& input);
    void seedWithCode(float code);
    void writePlan(OutputTarget& target, float code, float count);

    const PlanValues& values() const noexcept { return values_; }
    const RandomSource& random() const noexcept { return random_; }

private:
    float readNumber(LineInput& input);
    void writeWaypoints(OutputTarget& target, float count, bool checked);
    class WaypointLines;

    PlanValues values_;
    RandomSource random_;
};

}  // namespace flightplan
