/*
 * Runs short command sequences through runProgram and checks what they leave behind: the outcome's
 * status and signal, the console rows, and a log where tone output and the closing of files appear
 * in order. Each test builds a Frame, which wires console, input and tone together without a
 * terminal or real clock, and passes runWith a lambda as the program. Pending error codes and
 * termination requests live outside the Frame, so they can outlast a test.
 */
#include <csignal>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "terminal/display.h"
#include "terminal/key_source.h"
#include "platform/signals.h"
#include "textio/console/line_input.h"
#include "textio/frame/run_frame.h"
#include "textio/console/text_console.h"
#include "textio/frame/tone_service.h"
#include "support/fake_tone.h"

namespace flightplan {
namespace {

using support::FakeOutput;
using Log = std::vector<std::string>;

// Answers each request with Enter at once, so a program that read a line would not block.
struct NoKeys final : terminal::KeySource {
    terminal::Key nextKey() override { return {terminal::KeyKind::enter, 0}; }
};

// A whole run over a console without a terminal and a tone on a fake clock.
struct Frame {
    // Members are constructed in declaration order, so each must stay below the ones it is built
    // from.
    terminal::NoDisplay display;
    NoKeys keys;
    TextConsole console{display};
    LineInput input{console, keys};
    FakeOutput output;
    ToneService tone{support::fakeClockCalls(), output};
    RunContext run{console, input, tone};
    bool hasFiles = false;
    // Makes the closing step throw code 57 after writing its log line; it has no effect unless
    // hasFiles is set.
    bool closeFails = false;

    RunOutcome runWith(std::function<void(RunContext&)> sequence) {
        std::function<void()> closeFiles;
        // Without files the function stays empty, so runProgram also gets programs that have no
        // closing step.
        if (hasFiles) {
            closeFiles = [this] {
                output.log.push_back("close files");
                if (closeFails) throw RunTimeError{57, 1};
            };
        }
        return runProgram(run, Program{"test", "", std::move(sequence), std::move(closeFiles)});
    }

    // Trailing blanks are cut so that a row compares equal to the text written on it, and a blank
    // row to the empty string.
    std::string row(int n) const {
        std::string text = console.rowText(n);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }
};

TEST(RunProgram, ACompleteRunEndsWithStatus0AfterTheTone) {
    Frame frame;
    frame.hasFiles = true;
    const auto outcome = frame.runWith([](RunContext& run) {
        run.console.writeText("plan");
        run.console.endLine();
        run.beep();
    });
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.signal, 0);
    EXPECT_EQ(frame.output.log, (Log{"play 1492 at 0", "finish at 466865", "close files"}));
}

// The report goes one row below the cursor even from column 1: after "abc\n" the cursor starts row
// 2, and the report lands on row 3.
TEST(RunProgram, TheReportStartsOnAFreshRowAndIsNotEnded) {
    struct Case {
        const char* before;  // written before the failure; '\n' is a line end
        int reportRow;
    };
    for (const Case c : {Case{"abc", 2}, Case{"abc\n", 3}, Case{"", 2}}) {
        Frame frame;
        const std::string before = c.before;
        Site failing;
        const auto outcome = frame.runWith([&](RunContext& run) {
            for (const char ch : before) {
                if (ch == '\n') {
                    run.console.endLine();
                } else {
                    run.console.writeText(std::string(1, ch));
                }
            }
            // The site is kept and passed on explicitly, so the expected locator can be computed
            // after the run.
            failing = Site{};
            raiseError(ErrorCode::pathNotFound, failing);
        });
        EXPECT_EQ(outcome.status, 76);
        EXPECT_EQ(frame.row(c.reportRow), "Error 76 at pgm-ctr: " + std::to_string(failing.locator()))
            << "after \"" << before << "\"";
        EXPECT_EQ(frame.console.cursorRow(), c.reportRow);
        // One column past the last character: no line end follows the report.
        EXPECT_EQ(frame.console.cursorColumn(), static_cast<int>(frame.row(c.reportRow).size()) + 1);
        // Rows above the report must be blank, except row 1 when the case wrote text there.
        for (int row = 1; row < c.reportRow; ++row) {
            if (row > 1 || before.empty()) {
                EXPECT_EQ(frame.row(row), "") << "row " << row;
            }
        }
    }
}

TEST(RunProgram, APendingCodeWinsOverTheFailingCallAndHighCodesHaveNoLocator) {
    Frame frame;
    const auto pending = frame.runWith([](RunContext&) {
        notePendingError(ErrorCode::overflow);
        raiseError(ErrorCode::diskFull);
    });
    EXPECT_EQ(pending.status, 6);
    EXPECT_EQ(frame.row(2).rfind("Error 6 at pgm-ctr: ", 0), 0u) << frame.row(2);

    Frame high;
    const auto outcome = high.runWith([](RunContext&) { raiseError(ErrorCode::memoryChainDamaged); });
    EXPECT_EQ(outcome.status, 242);
    EXPECT_EQ(high.row(2), "Error 242");
}

// A pending code from an earlier run does not leak into the next.
TEST(RunProgram, ProgramStartClearsThePendingCode) {
    Frame frame;
    // Noted before the run starts; if it survived, checkPendingError would raise it and the status
    // would be 6.
    notePendingError(ErrorCode::overflow);
    const auto outcome = frame.runWith([](RunContext& run) {
        checkPendingError();
        run.beep();
    });
    EXPECT_EQ(outcome.status, 0);
}

TEST(RunProgram, AnErrorAtTheBeepWaitsForTheToneThenReportsThenClosesFiles) {
    Frame frame;
    frame.hasFiles = true;
    frame.closeFails = true;  // ignored
    // The marker differs from an empty row, so the test also fails if the tone never finishes.
    std::string reportRowAtFinish = "(not finished)";
    frame.output.onFinish = [&] { reportRowAtFinish = frame.row(2); };
    const auto outcome = frame.runWith([](RunContext& run) {
        notePendingError(ErrorCode::overflow);
        run.beep();
    });
    EXPECT_EQ(outcome.status, 6);
    EXPECT_EQ(frame.output.log, (Log{"play 1492 at 0", "finish at 466865", "close files"}));
    EXPECT_EQ(reportRowAtFinish, "") << "the report came before the tone had finished";
    EXPECT_EQ(frame.row(2).rfind("Error 6", 0), 0u);
}

// The handlers must be installed before the raise, or SIGINT would take its default action and end
// the test process.
TEST(RunProgram, ASignalCutsTheToneOffAndStillClosesTheFiles) {
    platform::installSignalHandlers();
    Frame frame;
    frame.hasFiles = true;
    // The signal arrives in the first sleep, before the fake clock has moved, hence "silence at 0"
    // in place of a finish.
    support::fakeTime.onSleep = [] { std::raise(SIGINT); };
    const auto outcome = frame.runWith([](RunContext& run) { run.beep(); });
    EXPECT_EQ(outcome.signal, SIGINT);
    EXPECT_EQ(frame.output.log, (Log{"play 1492 at 0", "silence at 0", "close files"}));
    EXPECT_EQ(frame.row(1), "");
    // Withdraws the termination request, which would otherwise still stand for later tests.
    platform::clearTermination();
}

// An exception that is no RunTimeError gives status 1, and its text goes into the outcome instead
// of onto the screen.
TEST(RunProgram, OtherFailuresAreNoRunTimeErrors) {
    Frame frame;
    const auto outcome = frame.runWith([](RunContext&) { throw std::logic_error("broken"); });
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.internalFailure, "broken");
    EXPECT_EQ(frame.row(1), "");
}

}  // namespace
}  // namespace flightplan
