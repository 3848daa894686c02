// The one Terminal over a device: what it asks of the device and in which
// order, whatever the port. The expected calls are the run's end as the
// terminal's contract states it, worked by hand.
#include "terminal/terminal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "textio/console/screen_model.h"

namespace flightplan::terminal {
namespace {

using platform::TerminalOutput;

// A device that records what the Terminal asks of it.
struct Record {
    std::vector<std::string> calls;
    std::string written;
    struct Picture {
        std::vector<platform::GlyphCell> cells;
        int columns;
        int cursorRow;
        int cursorColumn;
        bool cursorVisible;
    };
    std::vector<Picture> pictures;
    std::vector<std::string> linesEntered;
    std::string finalScreen;
};

class RecordingDevice final : public platform::TerminalDevice {
public:
    RecordingDevice(TerminalOutput output, Record& record, bool stdoutIsDisplay = false)
        : output_(output), record_(record), stdoutIsDisplay_(stdoutIsDisplay) {}

    bool showsError = true;
    platform::TerminalSize size_;
    std::string keys;  // handed over in one read, then the end of input

    TerminalOutput output() const noexcept override { return output_; }
    bool keysAsTyped() const noexcept override { return true; }
    bool echoesTypedLines() const noexcept override { return false; }
    bool standardOutputIsDisplay() const noexcept override { return stdoutIsDisplay_; }
    bool showsStandardError() const noexcept override { return showsError; }
    bool promptAtCursor() const noexcept override { return true; }
    platform::TerminalSize size() const noexcept override { return size_; }
    platform::TerminalChange takeChange() noexcept override { return platform::TerminalChange::none; }
    bool write(std::string_view bytes) override {
        note("write");
        record_.written += bytes;
        return true;
    }
    void drawCells(const platform::CellPicture& picture) override {
        note("cells");
        record_.pictures.push_back({{picture.cells.begin(), picture.cells.end()},
                                    picture.columns,
                                    picture.cursorRow,
                                    picture.cursorColumn,
                                    picture.cursorVisible});
    }
    void frameShown(std::string_view) override {}
    platform::BytesRead waitForBytes(std::optional<std::chrono::milliseconds>) override {
        if (keysGiven_) return {platform::BytesRead::Outcome::ended, {}};
        keysGiven_ = true;
        return {platform::BytesRead::Outcome::bytes, keys};
    }
    void lineEntered(std::string_view text) override { record_.linesEntered.emplace_back(text); }
    void holdChanges() noexcept override { note("hold"); }
    void giveBack() noexcept override { note("giveBack"); }
    std::string writeFinalScreen(std::string_view text) override {
        note("finalScreen");
        record_.finalScreen = text;
        return {};
    }

private:
    // Calls of one kind in a row are one step.
    void note(const char* call) {
        if (record_.calls.empty() || record_.calls.back() != call) record_.calls.emplace_back(call);
    }

    TerminalOutput output_;
    Record& record_;
    bool stdoutIsDisplay_;
    bool keysGiven_ = false;
};

std::unique_ptr<RecordingDevice> device(TerminalOutput output, Record& record, bool stdoutIsDisplay = false) {
    return std::make_unique<RecordingDevice>(output, record, stdoutIsDisplay);
}

using Calls = std::vector<std::string>;

TEST(TerminalOrder, TheEndDrawsThenGivesBackThenWritesTheFinalScreen) {
    Record record;
    ScreenModel model(80);
    model.clear();
    model.write("Plan");
    {
        Terminal terminal(device(TerminalOutput::sequences, record));
        terminal.show(model.takeFrame(false));
        record.calls.clear();
        record.written.clear();
        terminal.finish(model.takeFrame(false));
        EXPECT_EQ(record.calls, (Calls{"hold", "write", "giveBack", "finalScreen"}));
        // Reset, the cursor after "Plan" shown, then a line end for the shell's prompt.
        EXPECT_EQ(record.written, "\x1b[r\x1b[0m\x1b[1;5H\x1b[?25h\r\n");
        EXPECT_EQ(record.finalScreen, "Plan\n");
    }
    EXPECT_EQ(record.calls.back(), "finalScreen") << "the end comes once";
}

// An error, Interrupted or any exception unwinds without finish: the frame
// last shown is left with its cursor shown, in the same order; nothing ever
// shown gives back the modes alone.
TEST(TerminalOrder, UnwindingEndsTheRunTheSameWay) {
    Record shown;
    ScreenModel model(80);
    model.clear();
    model.write("? 12");
    {
        Terminal terminal(device(TerminalOutput::sequences, shown, true));
        terminal.show(model.takeFrame(false));
        shown.calls.clear();
        shown.written.clear();
    }
    EXPECT_EQ(shown.calls, (Calls{"hold", "write", "giveBack"})) << "no final screen onto the display";
    // The frame left shows its cursor; then the hand-back.
    EXPECT_EQ(shown.written, "\x1b[?25h\x1b[r\x1b[0m\x1b[1;5H\x1b[?25h\r\n");

    Record nothing;
    { Terminal terminal(device(TerminalOutput::sequences, nothing)); }
    EXPECT_EQ(nothing.calls, (Calls{"hold", "giveBack"}));
}

// Whether standard error is seen with the console is known from the start:
// after the end the display is gone, and the report would be shown twice.
TEST(TerminalOrder, StandardErrorIsJudgedWhenTheTerminalIsTaken) {
    Record record;
    auto taken = device(TerminalOutput::cells, record);
    RecordingDevice& seen = *taken;
    Terminal terminal(std::move(taken));
    seen.showsError = false;
    terminal.finish(ScreenModel(80).takeFrame(false));
    EXPECT_TRUE(terminal.showsStandardError());
}

// A console written in cells ends with its cursor shown where the frame has
// it, and a line end after text, so that what follows starts a row of its own.
TEST(TerminalOrder, CellsEndWithTheCursorShownAndALineEndAfterText) {
    Record record;
    ScreenModel model(80);
    model.clear();
    model.write("? 12");
    Terminal terminal(device(TerminalOutput::cells, record));
    terminal.show(model.takeFrame(false));
    ASSERT_EQ(record.pictures.size(), 1u);
    EXPECT_FALSE(record.pictures[0].cursorVisible);
    EXPECT_EQ(record.pictures[0].cells[0].glyph, U'?');
    terminal.finish(model.takeFrame(false));
    ASSERT_EQ(record.pictures.size(), 2u);
    EXPECT_TRUE(record.pictures[1].cursorVisible);
    EXPECT_EQ(record.pictures[1].cursorColumn, 5);
    EXPECT_EQ(record.written, "\r\n");
    EXPECT_EQ(record.calls, (Calls{"cells", "hold", "cells", "write", "giveBack", "finalScreen"}));
}

// A picture's row as text, trailing blanks dropped.
std::string pictureRow(const Record::Picture& picture, int row) {
    std::string text;
    for (int column = 0; column < picture.columns; ++column)
        text += static_cast<char>(picture.cells[static_cast<std::size_t>(row * picture.columns + column)].glyph);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Cells on a window too narrow for the console show the notice in its place,
// and at the end the frame's rows as text in its place (which the console
// wraps), as sequences do: nothing of the console is cut at the window's edge.
TEST(TerminalOrder, CellsTooNarrowShowTheNoticeThenTheRowsAsText) {
    Record record;
    ScreenModel model(40);
    model.clear();
    model.write("(input any number from -32768 to 32767)");
    model.endLine();
    model.write("? 12");
    auto taken = device(TerminalOutput::cells, record);
    taken->size_ = {30, 25};
    Terminal terminal(std::move(taken));
    EXPECT_EQ(terminal.consoleColumns(), 40);
    terminal.show(model.takeFrame(true));
    ASSERT_EQ(record.pictures.size(), 1u);
    const Record::Picture& notice = record.pictures[0];
    ASSERT_EQ(notice.cells.size(), 30u * 25u);
    EXPECT_EQ(pictureRow(notice, 0), "The terminal needs at least 40");
    EXPECT_EQ(pictureRow(notice, 1), "columns.");
    EXPECT_EQ(pictureRow(notice, 2), "");
    EXPECT_FALSE(notice.cursorVisible);
    EXPECT_TRUE(record.written.empty());

    terminal.finish(model.takeFrame(true));
    ASSERT_EQ(record.pictures.size(), 2u);
    const Record::Picture& cleared = record.pictures[1];
    for (int row = 0; row < 25; ++row) EXPECT_EQ(pictureRow(cleared, row), "") << row;
    EXPECT_EQ(cleared.cursorRow, 1);
    EXPECT_EQ(cleared.cursorColumn, 1);
    EXPECT_TRUE(cleared.cursorVisible);
    EXPECT_EQ(record.written, "(input any number from -32768 to 32767)\n? 12\n");
}

// A window shorter than the console shows its rows around the cursor, as a
// terminal does, not its top rows with the cursor cut off below them.
TEST(TerminalOrder, CellsOnAShortWindowShowTheRowsAroundTheCursor) {
    Record record;
    ScreenModel model(80);
    model.clear();
    for (int row = 1; row <= 20; ++row) {
        if (row > 1) model.endLine();
        model.write("row " + std::to_string(row));
    }
    auto taken = device(TerminalOutput::cells, record);
    taken->size_ = {80, 12};
    Terminal terminal(std::move(taken));
    terminal.show(model.takeFrame(true));
    ASSERT_EQ(record.pictures.size(), 1u);
    const Record::Picture& shown = record.pictures[0];
    ASSERT_EQ(shown.cells.size(), 80u * 12u);
    for (int row = 0; row < 12; ++row) EXPECT_EQ(pictureRow(shown, row), "row " + std::to_string(row + 9));
    EXPECT_EQ(shown.cursorRow, 12);
    EXPECT_EQ(shown.cursorColumn, 7);
}

// Enter hands the device the rows up to the cursor, whole rows above the
// cursor's: the question and its answer.
TEST(TerminalOrder, EnterTellsTheDeviceTheLineEntered) {
    Record record;
    auto taken = device(TerminalOutput::sequences, record);
    taken->keys = "7\r";
    Terminal terminal(std::move(taken));
    ScreenModel model(80);
    model.clear();
    model.write("Code");
    model.endLine();
    model.write("? 7");
    terminal.show(model.takeFrame(true));
    EXPECT_EQ(terminal.nextKey(), (Key{KeyKind::character, '7'}));
    EXPECT_EQ(terminal.nextKey(), Key{KeyKind::enter});
    EXPECT_EQ(record.linesEntered, (std::vector<std::string>{"Code" + std::string(76, ' ') + "\n? 7"}));
}

}  // namespace
}  // namespace flightplan::terminal
