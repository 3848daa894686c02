/*
 * Runs a TextConsole against a display that only records, and checks which frames it is given and
 * when. Output goes to the console's screen, and a frame reaches show by present or, while text is
 * written, once enough time has passed; endConsole hands the last one to finish. Requests to end
 * the run are looked at where a frame is due, so the timing tests depend on the order of clock
 * steps, signals and output.
 */
#include "textio/console/text_console.h"

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include "platform/signals.h"
#include "support/fake_tone.h"

namespace flightplan {
namespace {

// The cells are copied into a vector of their own, and the tests read them there, so that they
// hold what was on the screen at the time of the call, whatever the console writes later.
struct RecordingDisplay final : terminal::Display {
    struct Seen {
        std::vector<terminal::Cell> cells;
        terminal::ScreenFrame frame;
    };
    std::vector<Seen> frames;
    std::vector<Seen> finished;

    static Seen copy(const terminal::ScreenFrame& frame) { return {{frame.cells.begin(), frame.cells.end()}, frame}; }
    void show(const terminal::ScreenFrame& frame) override { frames.push_back(copy(frame)); }
    void finish(const terminal::ScreenFrame& frame) override { finished.push_back(copy(frame)); }
};

TEST(TextConsole, NumberTextFollowsTheFitRule) {
    RecordingDisplay display;
    TextConsole console(display);
    console.clearScreen();
    console.putText(std::string(75, '.'));
    console.writeNumber(1234.0f);  // " 1234 " needs columns 76 to 81: the next row
    EXPECT_EQ(console.rowText(2).substr(0, 7), " 1234  ");
    EXPECT_EQ(console.cursorRow(), 2);
    EXPECT_EQ(console.cursorColumn(), 7);
    // The minus takes the place of the leading space, so "-5 " fills columns 7 to 9 right after
    // the blank that ended 1234.
    console.writeNumber(-5.0f);
    EXPECT_EQ(console.rowText(2).substr(0, 10), " 1234 -5  ");
}

TEST(TextConsole, PresentSendsTheScreenWithClearAndScrolls) {
    RecordingDisplay display;
    TextConsole console(display);
    console.clearScreen();
    for (int row = 1; row <= 26; ++row) {
        console.writeText("line " + std::to_string(row));
        console.endLine();
    }
    // Frames may already have gone out while the lines were written; they are dropped so that the
    // one counted below is the one present sends.
    display.frames.clear();
    console.present();
    ASSERT_EQ(display.frames.size(), 1u);
    const auto& seen = display.frames.back();
    EXPECT_EQ(seen.frame.columns, 80);
    EXPECT_EQ(seen.frame.cursorRow, 24);
    EXPECT_FALSE(seen.frame.cursorVisible);
    EXPECT_EQ(seen.cells[0].character, 'l');
    EXPECT_EQ(seen.cells[5].character, '4');  // "line 4" on row 1 after three scrolls
    console.present();
    EXPECT_EQ(display.frames.back().frame.scrolls, 0);  // told once only
    EXPECT_FALSE(display.frames.back().frame.cleared);
}

TEST(TextConsole, EndHandsOverTheLastScreenOnceWithCursorShown) {
    RecordingDisplay display;
    TextConsole console(display, 40);
    console.startConsole();
    console.clearScreen();
    console.writeText("plan");
    console.endConsole();
    // The second call must not hand the screen over again.
    console.endConsole();
    ASSERT_EQ(display.finished.size(), 1u);
    const auto& last = display.finished.back();
    EXPECT_EQ(last.frame.columns, 40);
    EXPECT_TRUE(last.frame.cursorVisible);
    EXPECT_EQ(last.frame.cursorRow, 1);
    EXPECT_EQ(last.frame.cursorColumn, 5);
    EXPECT_EQ(last.cells[3].character, 'n');
}

TEST(TextConsole, LongOutputSendsFramesNotEveryLine) {
    RecordingDisplay display;
    TextConsole console(display);
    console.clearScreen();
    constexpr int lines = 200000;
    for (int i = 0; i < lines; ++i) {
        console.writeText("Alpha Centauri          0,0");
        console.endLine();
    }
    // About 60 frames a second: far fewer frames than lines on any machine.
    EXPECT_LT(display.frames.size(), static_cast<std::size_t>(lines / 20));
}

// While output runs slowly, a frame goes out once 16 ms have passed since the
// last, with or without rows scrolled away, and that is where a request to
// end the run is seen.
TEST(TextConsole, SlowOutputGetsAFrameEvery16MsWithTheEndCheckInIt) {
    using namespace std::chrono_literals;
    // The handlers must be in place before the raise below, as SIGTERM would otherwise end the
    // test process.
    platform::installSignalHandlers();
    RecordingDisplay display;
    TextConsole console(display, 80, support::fakeClockCalls());
    auto& clock = support::fakeTime;
    console.startConsole();
    ASSERT_EQ(display.frames.size(), 1u);
    // Each time is counted from the step before, not from the last frame: 0 + 15 ms is too early,
    // 1 ms more makes 16 and is due; after that frame 1 ms is too early and 1 + 20 = 21 is due.
    const struct {
        platform::Duration after;
        bool frame;
    } steps[] = {{0ms, false}, {15ms, false}, {1ms, true}, {1ms, false}, {20ms, true}};
    std::size_t frames = 1;
    for (const auto& step : steps) {
        clock.time += step.after;
        console.writeText("Sirius");
        frames += step.frame ? 1 : 0;
        EXPECT_EQ(display.frames.size(), frames) << "after " << (clock.time - clock.start).count() << " ns";
    }

    std::raise(SIGTERM);
    EXPECT_NO_THROW(console.endLine());  // no frame due: not looked at yet
    clock.time += 16ms;
    EXPECT_THROW(console.endLine(), platform::Interrupted);
    // The request is kept outside the console, so it is cleared here or it would interrupt later
    // tests of this process.
    platform::clearTermination();
    EXPECT_EQ(display.frames.size(), frames) << "no frame after the request";
}

TEST(TextConsole, LongOutputEndsWhenASignalAsksTheRunToEnd) {
    platform::installSignalHandlers();
    // Raised before the console exists: a request made earlier must still end its output.
    std::raise(SIGTERM);
    RecordingDisplay display;
    TextConsole console(display);
    bool interrupted = false;
    try {
        for (long i = 0; i < 100'000'000 && !interrupted; ++i) {
            console.writeText("Sirius");
            console.endLine();
        }
    } catch (const platform::Interrupted& stop) {
        // Any other signal number leaves interrupted false, so the test fails if the exception
        // names the wrong one.
        interrupted = stop.signal == SIGTERM;
    }
    platform::clearTermination();
    EXPECT_TRUE(interrupted);
}

}  // namespace
}  // namespace flightplan
