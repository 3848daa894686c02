// The plan text, by the plan's own rules: the two headings, one drawn
// catalogue line per waypoint, an empty line and the code line.
//
// A line goes to the target whole. The waypoint lines, up to 2^24 of them,
// are copied straight into the buffer of a target that gathers bytes, each as
// one copy of a ready-made slot holding the line and that target's line end:
// a call and a write record for every line made the program's own part of
// writing a file two to three times as long (bench/README.md). A target
// without a buffer (the console, a device) takes each line by writeLine. Both
// are the target's one way for whole lines (OutputTarget).
#include "core/plan_generator.h"

#include <cstdint>
#include <optional>

#include "core/ended_lines.h"
#include "core/plan_texts.h"
#include "core/star_catalogue.h"
#include "textio/number/stored_single.h"

namespace flightplan {

namespace {

// The counter's step is a single like the counter, and their sum is rounded
// to a single: from 2^24 on, the step no longer changes the counter, which is
// where a count of 2^24 or more ends its plan.
constexpr float waypointStep = 1.0f;

// A plan line; with a file as target the statement-end check follows it.
void writeLine(OutputTarget& target, std::string_view text, bool checked, Site site = std::source_location::current()) {
    target.writeLine(text, site);
    if (checked) checkPendingError(site);
}

}  // namespace

// The waypoint lines on their way to the target, all at one site: copied into
// the room the target lends while it lends one, else written one by one.
class PlanGenerator::WaypointLines {
public:
    WaypointLines(OutputTarget& target, Site site) : target_(target), site_(site) {
        const OutputTarget::LineRoom room = target.lineRoom(EndedLines::slotSize, site);
        if (room.bytes.size() < EndedLines::slotSize || room.lineEnd.empty() || !EndedLines::fit(room.lineEnd)) return;
        slots_.emplace(room.lineEnd);
        lend(room.bytes);
    }

    void put(std::uint32_t index) {
        if (at_ < end_) [[likely]] {
            at_ = slots_->put(index, at_);
            return;
        }
        putPastRoom(index);
    }

    // Gives the target the lines copied so far.
    void handOver() {
        if (at_ == start_) return;
        target_.tookLines(static_cast<std::size_t>(at_ - start_), site_);
        start_ = at_;
    }

    // The statement-end check, once the lines before it have reached the
    // target.
    void check(Site site = std::source_location::current()) {
        if (pendingError() == ErrorCode::none) [[likely]]
            return;
        handOver();
        checkPendingError(site);
    }

private:
    void lend(std::span<char> room) noexcept {
        start_ = at_ = room.data();
        end_ = room.data() + room.size() - EndedLines::slotSize + 1;
    }

    // The room is full, or there is none: a new room, or the line alone. A
    // fault the target noted as it took the lines stops the plan before this
    // one.
    void putPastRoom(std::uint32_t index) {
        if (slots_) {
            handOver();
            checkPendingError(site_);
            const std::span<char> room = target_.lineRoom(EndedLines::slotSize, site_).bytes;
            if (room.size() >= EndedLines::slotSize) {
                lend(room);
                at_ = slots_->put(index, at_);
                return;
            }
        }
        target_.writeLine(StarCatalogue::lines[index], site_);
    }

    OutputTarget& target_;
    const Site site_;
    std::optional<EndedLines> slots_;
    char* start_ = nullptr;
    char* at_ = nullptr;
    const char* end_ = nullptr;  // just past the last place a slot fits; at_ or before it when full
};

void PlanGenerator::seedWithCode(float code) {
    random_.seed(code);
    checkPendingError();
}

void PlanGenerator::writePlan(OutputTarget& target, float code, float count) {
    const bool checked = target.checksEachLine();
    writeLine(target, texts::planHeading, checked);
    writeLine(target, texts::planRule, checked);
    writeWaypoints(target, count, checked);
    writeLine(target, "", checked);
    target.writeText(texts::codeLine);
    target.writeNumber(code);
    target.endLine();
    if (checked) checkPendingError();
}

// The loop reads its values from copies, which stay in registers: a line
// copied into the target's buffer is a write through a byte pointer, after
// which values in memory would have to be read again. Each value is stored as
// soon as it changes all the same, so they are right wherever the plan stops.
void PlanGenerator::writeWaypoints(OutputTarget& target, float count, bool checked) {
    values_.waypointLimit = asSingle(count);
    values_.waypointNumber = 1;
    checkPendingError();
    WaypointLines lines(target, Site{});
    RandomSource random = random_;
    const float limit = values_.waypointLimit;
    float number = values_.waypointNumber;
    float previous = values_.previousIndex;
    while (!(number > limit)) {
        // Drawn again while the index is the one written last; the index as
        // a whole number, stored as a single as well.
        std::uint32_t drawn;
        float index;
        do {
            drawn = random.nextBelow(StarCatalogue::size);
            random_ = random;
            index = values_.drawnIndex = asSingle(static_cast<float>(drawn));
            lines.check();
        } while (index == previous);
        lines.put(drawn);
        if (checked) lines.check();
        previous = values_.previousIndex = index;
        const float next = asSingle(waypointStep + number);
        // The counter cannot grow any more: stop rather than loop forever.
        if (next == number) break;
        number = values_.waypointNumber = next;
    }
    lines.handOver();
}

}  // namespace flightplan
