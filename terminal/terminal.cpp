#include "terminal/terminal.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "terminal/cp437.h"
#include "terminal/narrow_notice.h"
#include "terminal/screen_text.h"
#include "terminal/terminal_rules.h"

namespace flightplan::terminal {

namespace {

using platform::TerminalOutput;

KeyDecoder::Mode keyModeOf(const platform::TerminalDevice& device) {
    return device.keysAsTyped() ? KeyDecoder::Mode::terminal : KeyDecoder::Mode::stream;
}

}  // namespace

Terminal::Terminal() : Terminal(platform::openTerminalDevice()) {}

Terminal::Terminal(std::unique_ptr<platform::TerminalDevice> device)
    : device_(std::move(device)),
      output_(device_->output()),
      showsStandardError_(device_->showsStandardError()),
      // For the whole run, as the console is made once.
      consoleColumns_(consoleColumnsFor(device_->size().columns)),
      presenter_(device_->size().columns, device_->size().rows),
      keys_(keyModeOf(*device_), [this](std::optional<std::chrono::milliseconds> limit) {
          const BytesRead read = device_->waitForBytes(limit);
          // A resize or a continue that woke the wait is drawn before the next key.
          repaintIfAsked();
          return read;
      }) {
    if (output_ == TerminalOutput::plainLines) lines_.emplace(device_->echoesTypedLines());
}

Terminal::~Terminal() {
    if (finished_) return;
    const std::optional<ScreenFrame> left = frameLeftWhenUnwinding(presenter_.lastFrame());
    end(left ? &*left : nullptr);
}

void Terminal::send(std::string_view bytes) {
    if (bytes.empty()) return;
    // What the terminal did not take it does not show: draw it all anew next time.
    if (!device_->write(bytes)) presenter_.resize(device_->size().columns, device_->size().rows);
}

// The window shows the console's rows and columns where the presenter has
// the terminal's view of them (drawn for it first): on a window smaller
// than the console, those around the cursor, as a terminal shows them.
void Terminal::drawCells(const ScreenFrame& frame, bool cursorVisible) {
    if (presenter_.tooNarrow()) {
        drawNoticeCells(false);
        return;
    }
    const platform::TerminalSize size = device_->size();
    const int rows = std::min(size.rows, frame.rows);
    const int columns = std::min(size.columns, frame.columns);
    const int top = std::clamp(presenter_.viewTop(), 1, frame.rows - rows + 1);
    const int left = std::clamp(presenter_.viewLeft(), 1, frame.columns - columns + 1);
    std::vector<platform::GlyphCell> cells(static_cast<std::size_t>(rows * columns));
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const Cell cell =
                frame.cells[static_cast<std::size_t>((top - 1 + row) * frame.columns + left - 1 + column)];
            cells[static_cast<std::size_t>(row * columns + column)] = {cp437Glyphs[cell.character], cell.attribute};
        }
    }
    device_->drawCells({columns, rows, cells, frame.cursorRow - top + 1, frame.cursorColumn - left + 1, cursorVisible});
}

// The whole window, the notice's rows at its top (or none: the notice taken
// away), the cursor at its start.
void Terminal::drawNoticeCells(bool takenAway) {
    const platform::TerminalSize size = device_->size();
    std::vector<platform::GlyphCell> cells(static_cast<std::size_t>(size.columns * size.rows));
    if (!takenAway) {
        const std::vector<std::string> lines = narrowNotice(size.columns, size.rows);
        for (std::size_t row = 0; row < lines.size(); ++row)
            for (std::size_t column = 0; column < lines[row].size(); ++column)
                cells[row * static_cast<std::size_t>(size.columns) + column].glyph =
                    static_cast<unsigned char>(lines[row][column]);
    }
    device_->drawCells({size.columns, size.rows, cells, 1, 1, takenAway});
}

// After a resize or a continue: true when the terminal must be drawn anew.
bool Terminal::takeRepaint() {
    const platform::TerminalChange change = device_->takeChange();
    if (change == platform::TerminalChange::none) return false;
    const platform::TerminalSize size = device_->size();
    if (change == platform::TerminalChange::contentsUnknown)
        presenter_.resize(size.columns, size.rows);
    else
        presenter_.terminalResized(size.columns, size.rows);
    return true;
}

void Terminal::repaintIfAsked() {
    if (finished_ || !takeRepaint()) return;
    if (output_ == TerminalOutput::sequences) {
        send(presenter_.repaint());
        device_->frameShown(presenter_.handBack());
    } else if (const ScreenFrame* last = presenter_.lastFrame(); last && output_ == TerminalOutput::cells) {
        presenter_.follow(*last);  // its view for the new size
        drawCells(*last, last->cursorVisible);
    }
}

void Terminal::show(const ScreenFrame& frame) {
    if (finished_) return;
    switch (output_) {
    case TerminalOutput::sequences:
        takeRepaint();
        send(presenter_.update(frame));
        device_->frameShown(presenter_.handBack());
        return;
    case TerminalOutput::plainLines:
        send(lines_->update(frame));
        break;
    case TerminalOutput::cells:
        takeRepaint();  // the whole frame is drawn anyway
        presenter_.follow(frame);
        drawCells(frame, frame.cursorVisible);
        device_->frameShown({});
        return;
    case TerminalOutput::none:
        break;
    }
    presenter_.record(frame);  // the last frame, for a repaint and the final screen
    device_->frameShown({});
}

void Terminal::finish(const ScreenFrame& frame) { end(&frame); }

Key Terminal::nextKey() {
    if (lines_) send(lines_->awaitKey());
    repaintIfAsked();
    const Key key = keys_.nextKey();
    if (key.kind != KeyKind::enter) return key;
    if (lines_) send(lines_->lineEntered(!keys_.ended()));
    if (const ScreenFrame* last = presenter_.lastFrame()) device_->lineEntered(textUpToCursor(*last));
    return key;
}

void Terminal::drawEnd(const ScreenFrame& frame) {
    const auto prompt = device_->promptAtCursor() ? Presenter::Prompt::atCursor : Presenter::Prompt::onItsOwnRow;
    switch (output_) {
    case TerminalOutput::sequences:
        takeRepaint();  // a resize until now is drawn; one from here on is the shell's
        send(presenter_.endOfRun(frame, prompt));
        return;
    case TerminalOutput::plainLines:
        send(lines_->finish(frame));
        return;
    case TerminalOutput::cells:
        presenter_.follow(frame);
        if (presenter_.tooNarrow()) {
            // In place of the notice, the frame's rows as plain lines, which
            // the console wraps (its line feed starts a row), as a terminal
            // too narrow for the console ends: the shell's prompt on a row of
            // its own after them.
            drawNoticeCells(true);
            send(screenText(frame));
            return;
        }
        drawCells(frame, true);
        // The cursor is on the frame's cursor: the shell's prompt on a row of its own.
        if (prompt == Presenter::Prompt::atCursor && frame.cursorColumn > 1) send("\r\n");
        return;
    case TerminalOutput::none:
        return;
    }
}

void Terminal::end(const ScreenFrame* frame) {
    if (finished_) return;
    finished_ = true;
    device_->holdChanges();
    if (frame) drawEnd(*frame);
    device_->giveBack();
    if (frame && finalScreenDue(device_->standardOutputIsDisplay()))
        outputFailure_ = device_->writeFinalScreen(screenText(*frame));
}

}  // namespace flightplan::terminal
