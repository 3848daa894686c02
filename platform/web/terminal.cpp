#include "terminal/terminal.h"

#include <chrono>
#include <string>

#include "terminal/cp437.h"
#include "terminal/key_loop.h"
#include "terminal/presenter.h"
#include "terminal/terminal_rules.h"
#include "platform/web/page_bridge.h"
#include "platform/web/typed_bytes.h"

// The page's terminal widget shows the console and sends the keys; it is 80
// columns wide, or 40 on a narrow page, and always 25 rows.
namespace flightplan::platform {

namespace {

// A display's frame at 60 per second.
constexpr auto pageFrame = std::chrono::milliseconds(16);

}  // namespace

struct Terminal::State {
    int columns = page::screenColumns();
    int rows = page::screenRows();
    Presenter presenter{columns, rows};
    KeyLoop keys{KeyDecoder::Mode::terminal, typedBytes()};
    bool finished = false;
    std::chrono::steady_clock::time_point lastTurn = std::chrono::steady_clock::now();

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
    // A long plan must not hold the page: it gets its turn once a display
    // frame's time has passed. A turn at every frame would cost more than the
    // frame: the browser makes each of a series of turns last 4 ms at least.
    // The page keeps the terminal widget from falling far behind.
    const auto now = std::chrono::steady_clock::now();
    if (now - s.lastTurn < pageFrame) return;
    page::turnAfterScreen();
    s.lastTurn = std::chrono::steady_clock::now();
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
    const Key key = s.keys.nextKey();
    if (key.kind == KeyKind::enter) s.tellLineEntered();
    return key;
}

}  // namespace flightplan::platform
