#include "platform/terminal_device.h"

#include <chrono>
#include <string>

#include "platform/web/page_bridge.h"
#include "platform/web/typed_bytes.h"

namespace flightplan::platform {

namespace {

// A display's frame at 60 per second.
constexpr auto pageFrame = std::chrono::milliseconds(16);

// The page's terminal widget: it shows the console and sends the keys as a
// terminal does; it is 80 columns wide, or 40 on a narrow page, and always
// 25 rows. No shell goes on after the run on the page.
class PageTerminal final : public TerminalDevice {
public:
    TerminalOutput output() const noexcept override { return TerminalOutput::sequences; }
    bool keysAsTyped() const noexcept override { return true; }
    bool echoesTypedLines() const noexcept override { return false; }
    // The page is the only place the final screen goes.
    bool standardOutputIsDisplay() const noexcept override { return true; }
    // The page shows what standard error gets in its status line, beside the screen.
    bool showsStandardError() const noexcept override { return true; }
    bool promptAtCursor() const noexcept override { return false; }
    TerminalSize size() const noexcept override { return size_; }

    TerminalChange takeChange() noexcept override { return TerminalChange::none; }
    bool write(std::string_view bytes) override {
        page::writeToScreen(bytes.data(), bytes.size());
        return true;
    }
    void drawCells(const CellPicture&) override {}
    // A long plan must not hold the page: it gets its turn once a display
    // frame's time has passed. A turn at every frame would cost more than the
    // frame: the browser makes each of a series of turns last 4 ms at least.
    // The page keeps the terminal widget from falling far behind.
    void frameShown(std::string_view) override {
        if (std::chrono::steady_clock::now() - lastTurn_ < pageFrame) return;
        page::turnAfterScreen();
        lastTurn_ = std::chrono::steady_clock::now();
    }
    BytesRead waitForBytes(std::optional<std::chrono::milliseconds> limit) override { return keys_.wait(limit); }
    // The page tells which question was answered and how.
    void lineEntered(std::string_view text) override { page::lineEntered(text.data(), text.size()); }

    void holdChanges() noexcept override {}
    void giveBack() noexcept override {}
    // Nothing to fail: the final screen is the page's own.
    std::string writeFinalScreen(std::string_view) override { return {}; }

private:
    TerminalSize size_{page::screenColumns(), page::screenRows()};
    TypedBytes keys_;
    std::chrono::steady_clock::time_point lastTurn_ = std::chrono::steady_clock::now();
};

}  // namespace

std::unique_ptr<TerminalDevice> openTerminalDevice() { return std::make_unique<PageTerminal>(); }

// A typed path is never the page's screen: that is "SCRN:" alone.
bool showsConsole(Handle) noexcept { return false; }

}  // namespace flightplan::platform
