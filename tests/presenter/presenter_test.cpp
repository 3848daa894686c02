#include "terminal/presenter.h"

#include <gtest/gtest.h>

#include <utility>

#include "terminal/terminal_rules.h"
#include "textio/console/screen_model.h"

namespace flightplan::terminal {
namespace {

ScreenModel fullScreen() {
    ScreenModel model(80);
    model.clear();
    for (int row = 1; row <= 23; ++row) {
        model.write("THE STAR SYSTEMS SELECTED FOR YOUR TRIP ARE AS FOLLOWS: " + std::to_string(row));
        model.endLine();
    }
    return model;
}

TEST(Presenter, SendsOnlyWhatChanged) {
    ScreenModel model = fullScreen();
    Presenter presenter(80, 25);
    const std::string first = presenter.update(model.takeFrame(false));
    EXPECT_NE(first.find("\x1b[2J"), std::string::npos);  // the first frame starts from a clear
    EXPECT_EQ(presenter.update(model.takeFrame(false)), "");
    model.write("x");
    EXPECT_EQ(presenter.update(model.takeFrame(false)), "x");  // the cursor was left there
}

// While the window's last row is written with the cursor hidden (a plan),
// each row is completed there and fed up by a line feed, as from a line
// printer: a line feed on the terminal's last row (named by a number past
// any height) scrolls the whole terminal, so the rows that leave go into its
// history (a scroll region would drop them), and above it moves the cursor
// onto the blank row below (the rows counted from the cursor). Rows 1 to 23
// of the window stand on the terminal as they were: none is drawn again.
TEST(Presenter, WindowScrollIsSentAsLineFeedsWhateverTheHeight) {
    const std::pair<int, const char*> heights[] = {
        {25, "Sirius\x1b[999;1HVega\x1b[999;1H\n"},  // onto row 25 by its number, then a scroll
        {40, "Sirius\x1b[G\nVega\x1b[G\n"},          // onto rows 25 and 26
        {10, "Sirius\x1b[999;1H\nVega\x1b[999;1H\n"},
    };
    for (const auto& [terminalRows, bytes] : heights) {
        ScreenModel model = fullScreen();
        Presenter presenter(80, terminalRows);
        presenter.update(model.takeFrame(false));
        model.write("Sirius");
        model.endLine();
        model.write("Vega");
        model.endLine();  // two scrolls
        EXPECT_EQ(presenter.update(model.takeFrame(false)), bytes) << terminalRows << " rows";
    }
}

TEST(Presenter, HandBackResetsAndShowsCursorAtConsoleCursor) {
    ScreenModel model(80);
    model.clear();
    model.write("abc");
    Presenter presenter(80, 25);
    presenter.update(model.takeFrame(true));
    EXPECT_EQ(presenter.handBack(), "\x1b[r\x1b[0m\x1b[1;4H\x1b[?25h");
}

// After text a shell going on gets a line end, so that its prompt starts on a
// row of its own; at the start of a row, and over the narrow notice, none.
TEST(Presenter, AFreshRowOnlyAfterText) {
    ScreenModel model(80);
    model.clear();
    model.write("Error 76");
    Presenter presenter(80, 25);
    EXPECT_EQ(presenter.freshRow(), "");
    presenter.update(model.takeFrame(true));
    EXPECT_EQ(presenter.freshRow(), "\r\n");
    model.endLine();
    presenter.update(model.takeFrame(true));
    EXPECT_EQ(presenter.freshRow(), "");

    model.write("Error 76");
    Presenter narrow(20, 5);
    narrow.update(model.takeFrame(true));
    EXPECT_EQ(narrow.freshRow(), "");
}

// The console needs 40 columns: a terminal of exactly 40 shows it, one of 39
// the notice. A terminal made 1 column wide, from the start or by a resize,
// gets the notice one letter a row.
// 80 columns on a terminal at least 80 wide, 40 on any narrower one (the
// notice's below 40 too), at the edges where a port's width comes in.
TEST(TerminalRules, ConsoleOf80ColumnsFromAn80ColumnTerminalOn) {
    for (const auto& [terminal, console] : {std::pair{1, 40}, std::pair{39, 40}, std::pair{40, 40}, std::pair{79, 40},
                                            std::pair{80, 80}, std::pair{81, 80}, std::pair{250, 80}})
        EXPECT_EQ(consoleColumnsFor(terminal), console) << terminal << " columns";
}

// The end of a run: the last frame, then the hand-back, with a line end after
// it only where the shell starts its prompt at the cursor; over the notice,
// the screen's lines in its place and nothing else.
TEST(Presenter, EndOfRunHandsBackOrGivesTheLinesInPlaceOfTheNotice) {
    const std::string handBack = "\x1b[r\x1b[0m\x1b[1;9H\x1b[?25h";
    for (const auto& [prompt, after] : {std::pair{Presenter::Prompt::atCursor, handBack + "\r\n"},
                                        std::pair{Presenter::Prompt::onItsOwnRow, handBack}}) {
        ScreenModel model(80);
        model.clear();
        model.write("Error 76");
        Presenter presenter(80, 25);
        presenter.update(model.takeFrame(false));
        const std::string bytes = presenter.endOfRun(model.takeFrame(true), prompt);
        ASSERT_GE(bytes.size(), after.size());
        EXPECT_EQ(bytes.substr(bytes.size() - after.size()), after);
        EXPECT_EQ(bytes.find(handBack), bytes.rfind(handBack)) << "one hand-back";
    }
    ScreenModel model(80);
    model.clear();
    model.write("Error 76");
    Presenter narrow(20, 5);
    narrow.update(model.takeFrame(false));
    const std::string bytes = narrow.endOfRun(model.takeFrame(true), Presenter::Prompt::atCursor);
    const std::string lines = "\x1b[HError 76\r\n\x1b[?25h";  // the cursor on a row of its own
    ASSERT_GE(bytes.size(), lines.size());
    EXPECT_EQ(bytes.substr(bytes.size() - lines.size()), lines);
    EXPECT_EQ(bytes.find("\x1b[1;9H"), std::string::npos) << "no hand-back at the console cursor";
}

TEST(Presenter, TheNoticeOnlyBelow40ColumnsAndWithinTheTerminal) {
    ScreenModel model(40);
    model.clear();
    model.write("- WELCOME COMMANDER -");
    for (const auto& [columns, notice] : {std::pair{40, false}, std::pair{39, true}}) {
        Presenter presenter(columns, 25);
        const std::string bytes = presenter.update(model.takeFrame(true));
        EXPECT_EQ(bytes.find("WELCOME") != std::string::npos, !notice) << columns << " columns: " << bytes;
        EXPECT_EQ(bytes.find("needs at least 40") != std::string::npos, notice) << columns << " columns: " << bytes;
    }

    const std::string oneLetterRows = "T\x1b[2;1Hh\x1b[3;1He\x1b[4;1Ht";  // "The t..." down the rows
    Presenter narrow(1, 4);
    EXPECT_NE(narrow.update(model.takeFrame(true)).find(oneLetterRows), std::string::npos);
    Presenter resized(80, 25);
    resized.update(model.takeFrame(true));
    resized.resize(1, 4);
    const std::string bytes = resized.update(model.takeFrame(true));
    EXPECT_NE(bytes.find(oneLetterRows), std::string::npos) << bytes;
}

}  // namespace
}  // namespace flightplan::terminal
