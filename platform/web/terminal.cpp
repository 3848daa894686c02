#include "platform/terminal.h"

#include <chrono>
#include <string>

#include "platform/cp437.h"
#include "platform/key_decoder.h"
#include "platform/presenter.h"
#include "platform/signals.h"
#include "platform/terminal_rules.h"
#include "platform/web/page_bridge.h"

// The page's terminal widget shows the console and sends the keys; it is 80
// columns wide, or 40 on a narrow page, and always 25 rows.
namespace flightplan::platform {

namespace {

// How long the page is left alone while a key is awaited, and how long an
// escape or an unfinished character waits for the rest of its bytes.
constexpr int keyPollMs = 10;
constexpr auto keyCompletion = std::chrono::milliseconds(50);

}  // namespace

struct Terminal::State {
    int columns = page::screenColumns();
    int rows = page::screenRows();
    Presenter presenter{columns, rows};
    KeyDecoder keys{KeyDecoder::Mode::terminal};
    bool finished = false;

    void send(const std::string& bytes) { page::writeToScreen(bytes.data(), bytes.size()); }

    // The last frame's rows up to the cursor, the cursor's row cut at the
    // cursor: the prompt and the answer of the line just entered.
    void tellLineEntered() const {
        const ScreenFrame* frame = presenter.lastFrame();
        if (frame == nullptr) return;
        std::string text;
        for (int row = 1; row <= frame->cursorRow; ++row) {
            const int end = row == frame->cursorRow ? frame->cursorColumn - 1 : frame->columns;
            for (int column = 1; column <= end; ++column) {
                appendGlyph(text,
                            frame->cells[static_cast<std::size_t>((row - 1) * frame->columns + column - 1)].character);
            }
            if (row < frame->cursorRow) text += '\n';
        }
        page::lineEntered(text.data(), text.size());
    }

    // Takes what was typed; true when something came.
    bool takeTyped() {
        char bytes[256];
        const int count = page::takeTypedBytes(bytes, sizeof bytes);
        if (count > 0) keys.feed(std::string_view(bytes, static_cast<std::size_t>(count)));
        return count > 0;
    }
};

Terminal::Terminal() : state_(std::make_unique<State>()) {}

Terminal::~Terminal() = default;

int Terminal::consoleColumns() const noexcept { return consoleColumnsFor(state_->columns); }

bool Terminal::hasDisplay() const noexcept { return true; }

// The page shows what standard error gets in its status line, beside the screen.
bool Terminal::showsStandardError() const noexcept { return true; }

void Terminal::show(const ScreenFrame& frame) {
    State& s = *state_;
    if (s.finished) return;
    s.send(s.presenter.update(frame));
    // A long plan must not hold the page: it paints between frames.
    page::yieldToPage(0);
}

void Terminal::finish(const ScreenFrame& frame) {
    State& s = *state_;
    if (s.finished) return;
    s.finished = true;
    // No shell goes on after the run on the page.
    s.send(s.presenter.endOfRun(frame, Presenter::Prompt::onItsOwnRow));
}

// The page is the only place the final screen goes: nothing to fail there.
const std::string& Terminal::outputFailure() const noexcept {
    static const std::string none;
    return none;
}

// A typed path is never the page's screen: that is "SCRN:" alone.
bool showsConsole(Handle) noexcept { return false; }

Key Terminal::nextKey() {
    State& s = *state_;
    auto lastByte = std::chrono::steady_clock::now();
    for (;;) {
        if (s.takeTyped()) lastByte = std::chrono::steady_clock::now();
        if (auto key = s.keys.take()) {
            if (key->kind == KeyKind::enter) s.tellLineEntered();
            return *key;
        }
        throwIfInterrupted();
        if (s.keys.escapeOpen() && std::chrono::steady_clock::now() - lastByte >= keyCompletion) {
            s.keys.flush();
            continue;
        }
        page::yieldToPage(keyPollMs);
    }
}

}  // namespace flightplan::platform
