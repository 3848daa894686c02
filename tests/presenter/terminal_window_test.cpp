// The model of what the terminal keeps: resize sequences and the rows the
// terminal keeps through them, each worked by hand from the terminal's rules
// (shorter: the rows below the cursor dropped first, then rows off the top
// into the history; taller: rows back from the history, then blank rows).
#include "terminal/terminal_window.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <tuple>
#include <vector>

#include "terminal/presenter.h"
#include "textio/console/screen_model.h"

namespace flightplan::terminal {
namespace {

std::string rowText(const TerminalPicture& picture, int row) {
    std::string text;
    for (int c = 0; c < picture.columns; ++c) {
        const Cell cell = picture.row(row)[c];
        text += cell == unknownCell ? '#' : static_cast<char>(cell.character);
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::string bytesFor(TerminalWindow& window, const ScreenFrame& frame) {
    TerminalPicture shown = window.picture();
    std::string out;
    for (const auto& stage : window.place(frame)) {
        out += stage.setUp + render(shown, stage.feeds(), stage.next);
        shown = stage.next;
    }
    return out;
}

// A plan's rows "row 1" to "row <count>" after the console's clear, the
// cursor hidden on the window's last row.
ScreenFrame planFrame(ScreenModel& model, int from, int to) {
    for (int row = from; row <= to; ++row) {
        model.write("row " + std::to_string(row));
        model.endLine();
    }
    return model.takeFrame(false);
}

struct Kept {
    int columns;
    int rows;
    int cursorRow;
    int rowsInHistory;
    std::vector<std::string> top;  // the terminal's first rows ('#': not known)
};

// Forty rows fed on an 80x25 terminal: its rows 1 to 24 hold rows 17 to 40,
// row 25 the window's last (blank), where the cursor waits; rows 1 to 16 went
// into the history. Then shorter, taller and back: each row stays where the
// terminal keeps it, and the next row costs only its own bytes.
TEST(TerminalWindow, FedRowsStayWhereTheTerminalKeepsThemThroughResizes) {
    ScreenModel model(80);
    model.clear();
    TerminalWindow window(80, 25);
    bytesFor(window, planFrame(model, 1, 40));
    const Kept steps[] = {
        {80, 25, 25, 16, {"row 17", "row 18"}},
        {80, 10, 10, 31, {"row 32", "row 33"}},  // 15 off the top
        {80, 40, 40, 1, {"row 2", "row 3"}},     // 30 back from the history
        {80, 26, 26, 15, {"row 16", "row 17"}},  // 14 off the top again
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Kept& kept = steps[i];
        if (i > 0) window.resized(kept.columns, kept.rows);
        const TerminalPicture& picture = window.picture();
        EXPECT_EQ(picture.rows, kept.rows) << i;
        EXPECT_EQ(picture.cursorRow, kept.cursorRow) << i;
        EXPECT_EQ(window.rowsInHistory(), kept.rowsInHistory) << i;
        for (std::size_t row = 0; row < kept.top.size(); ++row)
            EXPECT_EQ(rowText(picture, static_cast<int>(row) + 1), kept.top[row]) << i;
        EXPECT_EQ(rowText(picture, kept.rows - 1), "row 40") << i;
    }
    EXPECT_EQ(bytesFor(window, planFrame(model, 41, 41)), "row 41\x1b[999;1H\n");
}

// The dialogue at rest (four rows, the cursor on the fourth): shorter, the
// blank rows below the cursor go first, then a row into the history; taller,
// it comes back. The rows are drawn again in place, never cleared.
TEST(TerminalWindow, ADialogueTerminalDropsBlankRowsFirstAndBringsRowsBack) {
    ScreenModel model(80);
    model.clear();
    for (const char* row : {"- WELCOME -", "Enter", "(input)"}) {
        model.write(row);
        model.endLine();
    }
    model.write("? 12");
    TerminalWindow window(80, 25);
    bytesFor(window, model.takeFrame(true));
    const ScreenFrame frame = model.takeFrame(true);  // the same rows, not cleared again
    const Kept steps[] = {{80, 10, 4, 0, {}}, {80, 3, 3, 1, {}}, {80, 25, 4, 0, {}}};
    for (const Kept& kept : steps) {
        window.resized(kept.columns, kept.rows);
        EXPECT_EQ(window.picture().cursorRow, kept.cursorRow) << kept.rows << " rows";
        EXPECT_EQ(window.rowsInHistory(), kept.rowsInHistory) << kept.rows << " rows";
    }
    const std::string bytes = bytesFor(window, frame);
    EXPECT_EQ(bytes.find("\x1b[2J"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("\x1b[1;1H- WELCOME -\x1b[K"), std::string::npos) << bytes;
}

// Narrower than a row it shows: the rows above the cursor's row are the
// terminal's own (it may have split them) and are not drawn over until it is
// as wide as the console again; the notice goes below them.
TEST(TerminalWindow, RowsWiderThanTheTerminalAreLeftToItUntilItIsWideAgain) {
    ScreenModel model(80);
    model.clear();
    model.write("- WELCOME -");
    model.endLine();
    model.write("Enter Random Fight Plan Generation Code Number:");
    model.endLine();
    model.write("? 123");
    TerminalWindow window(80, 25);
    bytesFor(window, model.takeFrame(true));
    const ScreenFrame frame = model.takeFrame(true);
    for (const auto& [columns, drawsAbove, notice] :
         {std::tuple{45, false, false}, std::tuple{80, true, false}, std::tuple{45, false, false},
          std::tuple{30, false, true}, std::tuple{80, true, false}}) {
        window.resized(columns, 25);
        const std::string bytes = bytesFor(window, frame);
        EXPECT_EQ(bytes.find("WELCOME") != std::string::npos, drawsAbove) << columns << ": " << bytes;
        EXPECT_EQ(bytes.find("needs at least") != std::string::npos, notice) << columns << ": " << bytes;
        if (notice) {
            EXPECT_NE(bytes.find("\x1b[3;1HThe terminal"), std::string::npos) << bytes;
        }
        EXPECT_EQ(bytes.find("\x1b[2J"), std::string::npos) << columns << ": " << bytes;
    }
}

// Too narrow while rows are fed: the rows the terminal showed above the
// console's window and those that leave it meanwhile wait, and are fed, in
// order and once, before the console's rows when it is wide again.
TEST(TerminalWindow, RowsThatLeaveWhileTheNoticeIsUpAreFedAfterIt) {
    ScreenModel model(80);
    model.clear();
    TerminalWindow window(80, 25);
    bytesFor(window, planFrame(model, 1, 40));  // rows 17 to 40 shown, row 17 above the window
    window.resized(30, 25);
    const std::string notice = bytesFor(window, planFrame(model, 41, 43));
    EXPECT_NE(notice.find("needs at least"), std::string::npos) << notice;
    EXPECT_EQ(notice.find("row"), std::string::npos) << notice;
    window.resized(80, 25);
    const std::string bytes = bytesFor(window, planFrame(model, 44, 44));
    // Where "row <number>" is written, from `from` on (not the start of a longer number).
    const auto written = [&](int row, std::size_t from) {
        const std::string text = "row " + std::to_string(row);
        for (std::size_t at = bytes.find(text, from); at != std::string::npos; at = bytes.find(text, at + 1))
            if (at + text.size() == bytes.size() || !std::isdigit(static_cast<unsigned char>(bytes[at + text.size()])))
                return at;
        return std::string::npos;
    };
    std::size_t at = 0;
    for (int row = 17; row <= 44; ++row) {
        const std::size_t found = written(row, at);
        ASSERT_NE(found, std::string::npos) << row << " in order in " << bytes;
        EXPECT_EQ(written(row, found + 1), std::string::npos) << row << " once";
        at = found;
    }
    EXPECT_EQ(bytes.find("\x1b[2J"), std::string::npos);
}

}  // namespace
}  // namespace flightplan::terminal
