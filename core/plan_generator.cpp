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

// A sink takes waypoint lines at a cursor the loop keeps in a register:
// start() and last() give the places free for lines, put() writes one and
// returns the next place, handOver() gives the target the lines before a
// place, and makeRoom() hands them over and finds new places (false: none).

// Waypoint lines handed over as views, a batch at a time.
class LineBatch {
public:
    using Cursor = std::string_view*;

    explicit LineBatch(OutputTarget& target) noexcept : target_(target) {}

    Cursor start() noexcept { return lines_.data(); }
    Cursor last() noexcept { return lines_.data() + lines_.size() - 1; }
    static Cursor put(Cursor at, std::uint32_t index) noexcept {
        *at = StarCatalogue::lines[index];
        return at + 1;
    }
    void handOver(Cursor end, Site site) {
        if (end != lines_.data()) target_.writeLines(std::span<const std::string_view>(lines_.data(), end), site);
    }
    bool makeRoom(Cursor end, Site site) {
        handOver(end, site);
        return true;
    }

private:
    OutputTarget& target_;
    std::array<std::string_view, batchSize> lines_;
};

// Waypoint lines written straight into the target's own buffer, one slot
// copy each.
class LinesInPlace {
public:
    using Cursor = char*;

    // Only with a room that holds a slot, and a line end that fits one.
    LinesInPlace(OutputTarget& target, OutputTarget::LineRoom room) noexcept
        : target_(target), lines_(room.lineEnd), start_(room.bytes.data()), end_(start_ + room.bytes.size()) {}

    Cursor start() const noexcept { return start_; }
    Cursor last() const noexcept { return end_ - EndedLines::slotSize; }
    Cursor put(Cursor at, std::uint32_t index) const noexcept { return lines_.put(index, at); }
    void handOver(Cursor end, Site site) {
        if (end == start_) return;
        target_.tookLines(static_cast<std::size_t>(end - start_), site);
        start_ = end;
    }
    bool makeRoom(Cursor end, Site site) {
        handOver(end, site);
        const std::span<char> room = target_.lineRoom(EndedLines::slotSize, site).bytes;
        start_ = room.data();
        end_ = room.data() + room.size();
        return room.size() >= EndedLines::slotSize;
    }

private:
    OutputTarget& target_;
    const EndedLines lines_;
    char* start_;
    char* end_;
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
    const OutputTarget::LineRoom room = target.lineRoom(EndedLines::slotSize);
    if (room.bytes.size() >= EndedLines::slotSize && !room.lineEnd.empty() && EndedLines::fit(room.lineEnd)) {
        LinesInPlace inPlace(target, room);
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
    typename Sink::Cursor at = sink.start();
    typename Sink::Cursor last = sink.last();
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
        sink.handOver(at, lineSite);
        checkPendingError(site);
    };
    while (!(number > limit)) {
        if (!(at <= last)) [[unlikely]] {
            store();
            if (!sink.makeRoom(at, lineSite)) return false;
            at = sink.start();
            last = sink.last();
        }
        // The index as a whole number, stored as a single as well.
        std::uint32_t drawn;
        do {
            drawn = random.nextBelow(StarCatalogue::size);
            drawnIndex = asSingle(static_cast<float>(drawn));
            check();
        } while (drawnIndex == previousIndex);
        at = sink.put(at, drawn);
        if (checked) check();
        previousIndex = drawnIndex;
        const float next = asSingle(step + number);
        // From 2^24 on the single counter cannot grow: stop rather than loop forever.
        if (next == number) break;
        number = next;
    }
    store();
    sink.handOver(at, lineSite);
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
