#include "platform/terminal.h"

#include <cstdlib>
#include <optional>
#include <string>

#include <unistd.h>

#include "platform/line_display.h"
#include "platform/linux/charset.h"
#include "platform/linux/descriptor.h"
#include "platform/linux/display_terminal.h"
#include "platform/linux/final_screen.h"
#include "platform/linux/key_reader.h"
#include "platform/linux/stop_bytes.h"
#include "platform/linux/terminal_modes.h"
#include "platform/linux/terminal_signals.h"
#include "platform/linux/terminal_size.h"
#include "platform/linux/terminal_type.h"
#include "platform/presenter.h"
#include "platform/screen_text.h"
#include "platform/terminal_rules.h"

namespace flightplan::platform {

// The display's side of the terminal: the frames drawn on it (or as plain
// lines), in the locale's charset, kept up to date across resizes and stops;
// the end of the run drawn and the terminal handed back.
struct Terminal::State {
    FinalScreen finalScreen;  // standard output as found, before anything is opened
    int displayFd = -1;
    bool stdoutIsDisplay = false;
    bool showsStandardError = false;
    TerminalSize size;
    int consoleColumns = 80;
    Presenter presenter{80, 25};
    std::optional<LineDisplay> lines;  // a terminal without cursor control
    std::optional<KeyReader> keys;
    std::optional<TerminalSignals> signals;
    std::unique_ptr<CharsetConverter> toCharset;  // none: the terminal takes UTF-8
    bool finished = false;
    std::string outputFailure;

    // UTF-8 text in the locale's charset; a glyph it lacks shows as "?".
    std::string encoded(std::string_view utf8) {
        return toCharset ? toCharset->convert(utf8, "?").text : std::string(utf8);
    }
    void send(std::string_view bytes) {
        if (displayFd < 0 || bytes.empty()) return;
        const std::string converted = toCharset ? encoded(bytes) : std::string();
        if (toCharset) bytes = converted;
        // What the terminal did not take it does not show: draw it all anew next time.
        if (writeEveryByte(handleOf(displayFd), bytes) != FileFault::none) presenter.resize(size.columns, size.rows);
        keepStopBytes(presenter.handBack());
    }
    // After a resize or a continue: true when the terminal must be drawn anew.
    bool takeRepaint() {
        if (displayFd < 0) return false;
        const TerminalChange change = TerminalSignals::takeChange();
        if (change == TerminalChange::none) return false;
        if (const auto now = terminalSize(displayFd)) size = *now;
        if (change == TerminalChange::contentsUnknown)
            presenter.resize(size.columns, size.rows);
        else
            presenter.terminalResized(size.columns, size.rows);
        return true;
    }
    void repaintIfAsked() {
        if (!lines && takeRepaint()) send(presenter.repaint());
    }
    // frame: the last one, or null when nothing was ever shown.
    void end(const ScreenFrame* frame);
};

void Terminal::State::end(const ScreenFrame* frame) {
    if (finished) return;
    finished = true;
    {
        // A resize until now is drawn; one from here on is the shell's.
        const ResizesHeld held;
        if (frame && displayFd >= 0 && lines) {
            send(lines->finish(*frame));
        } else if (frame && displayFd >= 0) {
            takeRepaint();
            send(presenter.endOfRun(*frame, Presenter::Prompt::atCursor));
        }
        giveModesBack();
        if (signals) signals->restore();
    }
    if (frame && finalScreenDue(stdoutIsDisplay)) outputFailure = finalScreen.write(encoded(screenText(*frame)));
    displayFd = -1;
}

Terminal::Terminal() : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.displayFd = displayTerminal().fd;
    s.stdoutIsDisplay = displayTerminal().isStandardOutput;
    if (s.displayFd >= 0) {
        s.showsStandardError = sameTerminal(STDERR_FILENO, s.displayFd);
        s.size = terminalSize(s.displayFd).value_or(TerminalSize{});
        s.presenter = Presenter(s.size.columns, s.size.rows);
    }
    s.consoleColumns = consoleColumnsFor(s.size.columns);  // for the whole run, as the console is made once
    const bool lineMode = s.displayFd >= 0 && lacksCursorControl(std::getenv("TERM"));
    if (lineMode) s.lines.emplace(echoesOnDisplay(s.displayFd));
    // There keys come as lines, with the terminal's own line editing.
    const bool raw = !lineMode && takeRawModes(STDIN_FILENO);
    // A terminal left in its line mode sends lines as a pipe does.
    const auto mode = raw ? KeyDecoder::Mode::terminal : KeyDecoder::Mode::stream;
    // A stop sends nothing to a terminal without cursor control.
    s.signals.emplace(lineMode ? -1 : s.displayFd);
    s.keys.emplace(STDIN_FILENO, mode, [&s] { s.repaintIfAsked(); });
    if (const std::string charset = localeCharset(); !charset.empty()) {
        s.toCharset = std::make_unique<CharsetConverter>(charset, "UTF-8");
        s.keys->decodeFrom(charset);
    }
}

Terminal::~Terminal() {
    State& s = *state_;
    if (s.finished) return;
    const std::optional<ScreenFrame> left = frameLeftWhenUnwinding(s.presenter.lastFrame());
    s.end(left ? &*left : nullptr);
}

int Terminal::consoleColumns() const noexcept { return state_->consoleColumns; }

bool Terminal::hasDisplay() const noexcept { return state_->displayFd >= 0; }

bool Terminal::showsStandardError() const noexcept { return state_->showsStandardError; }

void Terminal::show(const ScreenFrame& frame) {
    State& s = *state_;
    if (s.finished) return;
    if (s.displayFd < 0 || s.lines) {
        s.presenter.record(frame);  // for the final screen on standard output
        if (s.lines) s.send(s.lines->update(frame));
        return;
    }
    s.takeRepaint();
    s.send(s.presenter.update(frame));
}

void Terminal::finish(const ScreenFrame& frame) { state_->end(&frame); }

const std::string& Terminal::outputFailure() const noexcept { return state_->outputFailure; }

Key Terminal::nextKey() {
    State& s = *state_;
    if (!s.lines) {
        s.repaintIfAsked();
        return s.keys->nextKey();
    }
    s.send(s.lines->awaitKey());
    const Key key = s.keys->nextKey();
    if (key.kind == KeyKind::enter) s.send(s.lines->lineEntered(!s.keys->ended()));
    return key;
}

}  // namespace flightplan::platform
