#include "core/plan_generator.h"

#include <array>
#include <span>

#include "core/plan_texts.h"
#include "core/star_catalogue.h"

namespace flightplan {

namespace {

// Waypoint lines handed to the target together: a target that gathers bytes
// takes a whole batch without a call per line.
constexpr std::size_t batchSize = 256;

}  // namespace

void PlanGenerator::seedWithCode(float code) {
    random_.seed(code);
    checkPendingError();
}

void PlanGenerator::writePlan(OutputTarget& target, float code, float count) {
    writeLine(target, texts::planHeading);
    writeLine(target, texts::planRule);
    writeWaypoints(target, count);
    writeLine(target, "");
    target.writeText(texts::codeLine);
    target.writeNumber(code);
    target.endLine();
    if (target.checksEachLine()) checkPendingError();
}

// The loop draws on copies of the source and the values, which stay in
// registers; they are stored back before each batch goes out. Each draw and
// each line is checked for a pending fault as if the line were written at
// once: a fault is raised only after the lines drawn before it have reached
// the target.
void PlanGenerator::writeWaypoints(OutputTarget& target, float count) {
    values_.waypointLimit = count;
    values_.waypointStep = 1;
    values_.waypointNumber = 1;
    checkPendingError();
    PlanValues values = values_;
    RandomSource random = random_;
    const bool checked = target.checksEachLine();
    std::array<std::string_view, batchSize> batch;
    std::size_t gathered = 0;
    const auto send = [&] {
        values_ = values;
        random_ = random;
        const std::size_t lines = gathered;
        gathered = 0;
        writeLines(target, std::span(batch.data(), lines));
    };
    const auto check = [&](Site site = std::source_location::current()) {
        if (pendingError() == ErrorCode::none) [[likely]]
            return;
        send();
        checkPendingError(site);
    };
    while (!(values.waypointNumber > values.waypointLimit)) {
        // The index as a whole number, stored as a single as well.
        std::uint32_t drawn;
        do {
            drawn = random.nextBelow(StarCatalogue::size);
            values.drawnIndex = static_cast<float>(drawn);
            check();
        } while (values.drawnIndex == values.previousIndex);
        batch[gathered++] = StarCatalogue::lines[drawn];
        if (checked) check();
        values.previousIndex = values.drawnIndex;
        if (gathered == batch.size()) send();
        const float next = values.waypointStep + values.waypointNumber;
        // From 2^24 on the single counter cannot grow: stop rather than loop forever.
        if (next == values.waypointNumber) break;
        values.waypointNumber = next;
    }
    send();
}

void PlanGenerator::writeLine(OutputTarget& target, std::string_view text) {
    writeLines(target, std::span(&text, 1));
    if (target.checksEachLine()) checkPendingError();
}

void PlanGenerator::writeLines(OutputTarget& target, std::span<const std::string_view> lines) {
    if (!lines.empty()) target.writeLines(lines);
}


}  // namespace flightplan
