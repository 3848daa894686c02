#include "terminal/line_display.h"

#include <gtest/gtest.h>

#include "textio/console/screen_model.h"

namespace flightplan::terminal {
namespace {

// A screen model and the line display it is shown on, with everything the
// display sent so far.
struct LineRun {
    explicit LineRun(bool terminalEchoes) : display(terminalEchoes) { model.clear(); }

    void frame() { sent += display.update(model.takeFrame(false)); }
    void line(const std::string& text) {
        model.write(text);
        model.endLine();
    }
    // An input statement: "? ", the keys echoed by the console, Enter.
    void input(const std::string& typed, bool echoedLineEnd = true) {
        model.put("? ");
        for (const char key : typed) {
            frame();
            sent += display.awaitKey();
            model.put(std::string(1, key));
        }
        frame();
        sent += display.awaitKey();
        sent += display.lineEntered(echoedLineEnd);
        model.endLine();
    }

    ScreenModel model{80};
    LineDisplay display;
    std::string sent;
};

// Keys from a pipe: nothing echoes them but the console itself.
TEST(LineDisplay, WithoutEchoThePromptAndTheTypedLineAreSent) {
    LineRun run(false);
    run.line("- WELCOME COMMANDER -");
    run.input("12");
    run.line("Done");
    run.frame();
    EXPECT_EQ(run.sent, "- WELCOME COMMANDER -\n? 12\nDone\n");
}

// The terminal shows what is typed and its line end: only the prompt is sent.
TEST(LineDisplay, AnEchoingTerminalShowsTheTypedLineItself) {
    LineRun run(true);
    run.input("1234");
    run.line("Your Code Number input is - OUT OF RANGE -");
    run.input(std::string(100, '7'));  // wraps onto a second row
    run.frame();
    EXPECT_EQ(run.sent, "? Your Code Number input is - OUT OF RANGE -\n? ");
    // At the end of input the terminal showed no line end: one is sent.
    run.input("5", false);
    run.frame();
    EXPECT_EQ(run.sent, "? Your Code Number input is - OUT OF RANGE -\n? ? \n");
}

// Rows that scroll out between two frames still go out, in order, and each
// row goes out once.
TEST(LineDisplay, EveryRowOnceInOrderAcrossScrolls) {
    LineRun run(false);
    std::string expected;
    for (int row = 1; row <= 60; ++row) {
        run.line("Waypoint " + std::to_string(row) + "   ");
        expected += "Waypoint " + std::to_string(row) + "\n";
        if (row % 25 == 0) run.frame();
    }
    run.frame();
    run.frame();
    EXPECT_EQ(run.sent, expected);
}

// The error report has no line end of its own; the hand-back gives it one.
TEST(LineDisplay, TheLastRowEndsAtTheHandBack) {
    LineRun run(false);
    run.line("Flight Plan");
    run.frame();
    run.model.endLine();
    run.model.put("Error 6 at pgm-ctr: 17");
    run.sent += run.display.finish(run.model.takeFrame(true));
    EXPECT_EQ(run.sent, "Flight Plan\n\nError 6 at pgm-ctr: 17\n");

    LineRun cleared(true);
    cleared.line("Dialogue");
    cleared.input("5");
    cleared.model.clear();
    cleared.line("Plan");
    cleared.sent += cleared.display.finish(cleared.model.takeFrame(true));
    EXPECT_EQ(cleared.sent, "Dialogue\n? Plan\n");
}

}  // namespace
}  // namespace flightplan::terminal
