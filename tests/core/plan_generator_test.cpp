#include "core/plan_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/catalogue_lines.h"
#include "support/plan_model.h"
#include "support/raised_code.h"
#include "support/recording_target.h"
#include "support/worked_plans.h"

namespace flightplan {
namespace {

using support::catalogueLine;
using support::RecordingTarget;

// The catalogue indices of the waypoint lines a plan writes.
std::vector<int> waypointIndices(float code, float count) {
    PlanGenerator generator;
    RecordingTarget target;
    generator.seedWithCode(code);
    generator.writePlan(target, code, count);
    std::vector<int> indices;
    for (std::size_t i = 2; i + 3 < target.lines.size(); ++i) {
        int found = -1;
        for (int k = 0; k < support::catalogueSize; ++k)
            if (target.lines[i] == catalogueLine(k)) found = k;
        indices.push_back(found);
    }
    return indices;
}

// A worked plan's lines as a target records them: the code as #.
std::vector<std::string> recorded(support::WorkedPlan plan) {
    plan.printedCode = "#";
    return support::planLines(plan);
}

TEST(PlanGenerator, PlanText) {
    PlanGenerator generator;
    RecordingTarget target;
    generator.seedWithCode(1234.0f);
    generator.writePlan(target, 1234.0f, 2.0f);
    auto expected = recorded(support::firstWaypoints(support::code1234count5, 2));
    expected.emplace_back();  // after the code's line
    EXPECT_EQ(target.lines, expected);
    EXPECT_EQ(target.numbers, std::vector<float>{1234.0f});
}

TEST(PlanGenerator, WorkedPlans) {
    // Each worked plan with its code as stored.
    const std::pair<float, const support::WorkedPlan&> plans[] = {
        {0.0f, support::code0count5},    // the first draw is 0, equal to the start value, and is drawn again
        {19.0f, support::code19count6},  // a repeated 57 is drawn again
        {1234.0f, support::code1234count5},
        {-0.0f, support::minusZeroCount5},
    };
    for (const auto& [code, plan] : plans) {
        EXPECT_EQ(waypointIndices(code, std::stof(plan.count)), plan.waypoints)
            << "code " << code << (std::signbit(code) ? " (negative)" : "");
    }
}

TEST(PlanGenerator, NumberOfWaypointLines) {
    const std::pair<float, std::size_t> counts[] = {{0.0f, 0}, {-3.0f, 0}, {0.99f, 0}, {0.5f, 0},
                                                    {1.0f, 1}, {2.9f, 2},  {5.0f, 5},  {70.0f, 70}};
    for (const auto& [count, lines] : counts) EXPECT_EQ(waypointIndices(100.0f, count).size(), lines) << count;
}

TEST(PlanGenerator, NoRepeatsAndNeverSolFirst) {
    for (int code = -32768; code <= 32767; code += 97) {
        const auto indices = waypointIndices(static_cast<float>(code) + 0.25f * static_cast<float>(code % 4), 40);
        ASSERT_EQ(indices.size(), 40u);
        ASSERT_NE(indices.front(), 0) << code;
        for (std::size_t i = 0; i < indices.size(); ++i) {
            ASSERT_GE(indices[i], 0);
            if (i > 0) {
                ASSERT_NE(indices[i], indices[i - 1]) << code;
            }
        }
    }
}

// The draw as the plan procedure describes it, from the model of the tests.
std::vector<int> drawnAsDescribed(float code, int count) {
    return support::modelledWaypoints(code, static_cast<std::size_t>(count));
}

// None of a long plan's lines may be lost or written twice.
TEST(PlanGenerator, LongPlansAreTheDrawnLinesInOrder) {
    for (const float code : {-4321.0f, 12.5f, -0.0f}) {
        for (const int count : {255, 256, 257, 512, 513, 1000}) {
            EXPECT_EQ(waypointIndices(code, static_cast<float>(count)), drawnAsDescribed(code, count))
                << "code " << code << (std::signbit(code) ? " (negative)" : "") << ", " << count << " waypoints";
        }
    }
}

// A target with a buffer of its own: it offers rooms of `roomSize` bytes,
// `rooms` of them (then none), and keeps all it is given as one text.
struct RoomTarget final : OutputTarget {
    std::size_t roomSize = 4096;
    int rooms = 1000000;
    std::string_view lineEndOffered = "\r\n";
    int faultAfterRooms = -1;  // notes a pending fault once this many rooms were taken
    std::string text;
    std::vector<char> room;
    int roomsTaken = 0;

    void writeText(std::string_view bytes, Site) override { text += bytes; }
    void writeNumber(float, Site) override { text += "#"; }
    void endLine(Site) override { text += "\r\n"; }
    LineRoom lineRoom(std::size_t atLeast, Site) override {
        if (rooms == 0 || roomSize < atLeast) return {{}, lineEndOffered};
        --rooms;
        room.assign(roomSize, '?');
        return {room, lineEndOffered};
    }
    void tookLines(std::size_t size, Site) override {
        ASSERT_LE(size, room.size());
        text.append(room.data(), size);
        room.erase(room.begin(), room.begin() + static_cast<std::ptrdiff_t>(size));
        if (++roomsTaken == faultAfterRooms) notePendingError(ErrorCode::overflow);
    }
    bool checksEachLine() const noexcept override { return true; }
};

std::string planText(int code, int count) {
    std::string text;
    for (const auto& line : recorded(support::modelledPlan(code, count))) text += line + "\r\n";
    return text;
}

// Lines written into the target's own rooms are the drawn lines in order,
// whatever the rooms' size, also when the target stops offering rooms part
// way or offers none that fits a line.
TEST(PlanGenerator, LinesWrittenInPlaceAreTheDrawnLinesInOrder) {
    const struct {
        std::size_t roomSize;
        int rooms;
        std::string_view lineEnd;
    } cases[] = {
        {32, 1000000, "\r\n"},  // one line a room
        {64, 1000000, "\r\n"},
        {4096, 1000000, "\r\n"},
        {4096, 3, "\r\n"},
        {31, 1000000, "\r\n"},                                          // no room fits a slot: the lines go one by one
        {4096, 1000000, ""},                                            // no line end offered: one by one
        {4096, 1000000, std::string_view("\r\n\r\n\r\n\r\n\r\n", 10)},  // too long for a slot: one by one
    };
    for (const auto& c : cases) {
        PlanGenerator generator;
        RoomTarget target;
        target.roomSize = c.roomSize;
        target.rooms = c.rooms;
        target.lineEndOffered = c.lineEnd;
        generator.seedWithCode(-4321.0f);
        generator.writePlan(target, -4321.0f, 1000.0f);
        EXPECT_EQ(target.text, planText(-4321, 1000)) << c.roomSize << " " << c.rooms;
        EXPECT_EQ(generator.values().waypointNumber, 1001.0f);
        EXPECT_EQ(generator.values().previousIndex, static_cast<float>(drawnAsDescribed(-4321.0f, 1000).back()));
    }
}

// A fault noted while the target takes the lines of a room ends the plan
// before another line is written; the lines it took stay.
TEST(PlanGenerator, AFaultPendingAfterARoomStopsThePlanThere) {
    PlanGenerator generator;
    RoomTarget target;
    target.roomSize = 100;  // three lines a room
    target.faultAfterRooms = 2;
    resetErrorState();
    generator.seedWithCode(1.0f);
    EXPECT_EQ(support::codeOf([&] { generator.writePlan(target, 1.0f, 1000.0f); }), 6);
    const std::string whole = planText(1, 1000);
    std::size_t end = 0;
    for (int line = 0; line < 2 + 6; ++line) end = whole.find("\r\n", end) + 2;
    EXPECT_EQ(target.text, whole.substr(0, end));
    resetErrorState();
}

// A fault left pending while a file target takes a line ends the plan before
// another line is drawn; the lines it took stay.
TEST(PlanGenerator, AFaultPendingAfterALineStopsThePlanThere) {
    struct FaultingTarget final : OutputTarget {
        std::size_t lines = 0;
        void writeText(std::string_view, Site) override {}
        void writeNumber(float, Site) override {}
        void endLine(Site) override { ++lines; }
        void writeLine(std::string_view text, Site site) override {
            OutputTarget::writeLine(text, site);
            if (lines == 2 + 10) notePendingError(ErrorCode::overflow);
        }
        bool checksEachLine() const noexcept override { return true; }
    } target;
    PlanGenerator generator;
    resetErrorState();
    generator.seedWithCode(1.0f);
    EXPECT_EQ(support::codeOf([&] { generator.writePlan(target, 1.0f, 1000.0f); }), 6);
    EXPECT_EQ(target.lines, 2u + 10u);
    EXPECT_EQ(generator.values().drawnIndex, static_cast<float>(drawnAsDescribed(1.0f, 10).back()));
    EXPECT_EQ(generator.values().previousIndex, static_cast<float>(drawnAsDescribed(1.0f, 9).back()));
    resetErrorState();
}

TEST(PlanGenerator, SameCodeSamePlan) {
    EXPECT_EQ(waypointIndices(-777.0f, 300), waypointIndices(-777.0f, 300));
    EXPECT_NE(waypointIndices(0.0f, 20), waypointIndices(-0.0f, 20));
}

// Counts the lines a target receives without keeping them.
struct CountingTarget final : OutputTarget {
    std::uint64_t lines = 0;
    void writeText(std::string_view, Site) override {}
    void writeNumber(float, Site) override {}
    void endLine(Site) override { ++lines; }
};

TEST(PlanGenerator, CountsPastTheCounterLimitStop) {
    for (const float count : {16777216.0f, 1e9f}) {
        PlanGenerator generator;
        CountingTarget target;
        generator.seedWithCode(1.0f);
        generator.writePlan(target, 1.0f, count);
        EXPECT_EQ(target.lines, 16777216u + 4u) << count;
    }
}

TEST(PlanGenerator, PendingFaultStopsAFilePlanAtTheNextLine) {
    PlanGenerator generator;
    RecordingTarget target;
    target.fileLike = true;
    resetErrorState();
    notePendingError(ErrorCode::overflow);
    try {
        generator.writePlan(target, 1.0f, 3.0f);
        FAIL() << "no error raised";
    } catch (const RunTimeError& error) {
        EXPECT_EQ(error.code, 6);
        EXPECT_GT(error.locator, 0u);
    }
    EXPECT_EQ(target.lines.size(), 2u);  // the first heading line, then the check
    resetErrorState();
}

}  // namespace
}  // namespace flightplan
