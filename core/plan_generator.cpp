#include "core/plan_generator.h"

#include <array>
#include <cstdint>
#include <span>
#include <utility>

#include "core/ended_lines.h"
#include "core/plan_texts.h"
#include "core/star_catalogue.h"
#include "textio/number/stored_single.h"

namespace flightplan {

namespace {

// Waypoint lines handed to the target together: a target that gathers bytes
// takes a whole batch without a call per line.
constexpr std::size_t batchSize = 256;

// Waypoint lines handed over as views, a batch at a time.
class LineBatch {
public:
    explicit LineBatch(OutputTarget& target) noexcept : target_(target) {}

    bool full() const noexcept { return gathered_ == lines_.size(); }
    void put(std::uint32_t index) noexcept { lines_[gathered_++] = StarCatalogue::lines[index]; }
    void handOver(Site site) {
        const std::size_t lines = std::exchange(gathered_, 0);
        if (lines > 0) target_.writeLines(std::span(lines_.data(), lines), site);
    }
    bool makeRoom(Site site) {
        handOver(site);
        return true;
    }

private:
    OutputTarget& target_;
    std::array<std::string_view, batchSize> lines_;
    std::size_t gathered_ = 0;
};

// Waypoint lines written straight into the target's own buffer, one slot
// copy each.
class LinesInPlace {
public:
    LinesInPlace(OutputTarget& target, const EndedLines& lines) noexcept : target_(target), lines_(lines) {}

    bool full() const noexcept { return static_cast<std::size_t>(end_ - out_) < EndedLines::slotSize; }
    void put(std::uint32_t index) noexcept { out_ = lines_.put(index, out_); }
    void handOver(Site site) {
        if (out_ == start_) return;
        target_.tookLines(static_cast<std::size_t>(out_ - start_), site);
        start_ = out_;
    }
    // False when the target has no room to offer.
    bool makeRoom(Site site) {
        handOver(site);
        const std::span<char> room = target_.lineRoom(EndedLines::slotSize, site).bytes;
        start_ = out_ = room.data();
        end_ = room.data() + room.size();
        return !full();
    }

private:
    OutputTarget& target_;
    const EndedLines& lines_;
    char* start_ = nullptr;
    char* out_ = nullptr;
    char* end_ = nullptr;
};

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

// Into the target's own buffer when it offers one whose line end fits the
// slots, else in batches of views.
void PlanGenerator::writeWaypoints(OutputTarget& target, float count) {
    values_.waypointLimit = asSingle(count);
    values_.waypointStep = 1;
    values_.waypointNumber = 1;
    checkPendingError();
    const bool checked = target.checksEachLine();
    const std::string_view lineEnd = target.lineRoom(EndedLines::slotSize).lineEnd;
    if (!lineEnd.empty() && EndedLines::fit(lineEnd)) {
        const EndedLines lines(lineEnd);
        LinesInPlace inPlace(target, lines);
        if (drawWaypoints(inPlace, checked)) return;
    }
    LineBatch batch(target);
    drawWaypoints(batch, checked);
}

// The loop draws on copies of the source and the values, which stay in
// registers; they are stored back before the sink hands lines over. Each draw
// and each line is checked for a pending fault as if the line were written at
// once: a fault is raised only after the lines drawn before it have reached
// the target. False when the sink ran out of room, with the loop's state
// stored for another sink to go on from.
template <class Sink>
bool PlanGenerator::drawWaypoints(Sink& sink, bool checked) {
    const Site lineSite;
    RandomSource random = random_;
    const float limit = values_.waypointLimit;
    const float step = values_.waypointStep;
    float number = values_.waypointNumber;
    float drawnIndex = values_.drawnIndex;
    float previousIndex = values_.previousIndex;
    const auto store = [&] {
        random_ = random;
        values_.waypointNumber = number;
        values_.drawnIndex = drawnIndex;
        values_.previousIndex = previousIndex;
    };
    const auto check = [&](Site site = std::source_location::current()) {
        if (pendingError() == ErrorCode::none) [[likely]]
            return;
        store();
        sink.handOver(lineSite);
        checkPendingError(site);
    };
    while (!(number > limit)) {
        if (sink.full()) {
            store();
            if (!sink.makeRoom(lineSite)) return false;
        }
        // The index as a whole number, stored as a single as well.
        std::uint32_t drawn;
        do {
            drawn = random.nextBelow(StarCatalogue::size);
            drawnIndex = asSingle(static_cast<float>(drawn));
            check();
        } while (drawnIndex == previousIndex);
        sink.put(drawn);
        if (checked) check();
        previousIndex = drawnIndex;
        const float next = asSingle(step + number);
        // From 2^24 on the single counter cannot grow: stop rather than loop forever.
        if (next == number) break;
        number = next;
    }
    store();
    sink.handOver(lineSite);
    return true;
}

void PlanGenerator::writeLine(OutputTarget& target, std::string_view text) {
    writeLines(target, std::span(&text, 1));
    if (target.checksEachLine()) checkPendingError();
}

void PlanGenerator::writeLines(OutputTarget& target, std::span<const std::string_view> lines) {
    if (!lines.empty()) target.writeLines(lines);
}


}  // namespace flightplan
