#include "textio/console/text_console.h"

#include "platform/signals.h"
#include "textio/number/number_text.h"

namespace flightplan {

namespace {

// About 60 frames a second while output runs without waiting for keys.
constexpr auto framePeriod = std::chrono::milliseconds(16);
// Sooner when this many rows have left the window: a display keeps them in
// its scrollback, and they wait in memory until then.
constexpr std::size_t scrolledOffBeforeFrame = 256;

}  // namespace

TextConsole::TextConsole(terminal::Display& display, int columns, const platform::ClockCalls& clock)
    : model_(columns), display_(display), clock_(clock) {}

void TextConsole::clearScreen() {
    model_.clear();
    presentIfDue();
}

void TextConsole::writeText(std::string_view text, Site) {
    model_.write(text);
    presentIfDue();
}

void TextConsole::writeNumber(float value, Site site) {
    const auto text = formatSingle(value, site);
    writeText(text.view(), site);
}

void TextConsole::endLine(Site) {
    model_.endLine();
    presentIfDue();
}

void TextConsole::putText(std::string_view text) {
    model_.put(text);
    presentIfDue();
}

void TextConsole::putChar(std::uint8_t byte) {
    const char c = static_cast<char>(byte);
    putText(std::string_view(&c, 1));
}

void TextConsole::cursorBack() {
    model_.cursorBack();
    presentIfDue();
}

void TextConsole::setCursorVisible(bool visible) { cursorVisible_ = visible; }

void TextConsole::startConsole() {
    cursorVisible_ = false;
    ended_ = false;
    present();
}

void TextConsole::endConsole() {
    if (ended_) return;
    ended_ = true;
    display_.finish(model_.takeFrame(true));
}

void TextConsole::present() {
    lastFrame_ = clock_.now();
    display_.show(model_.takeFrame(cursorVisible_));
}

void TextConsole::presentIfDue() {
    const auto now = clock_.now();
    if (now - lastFrame_ < framePeriod && model_.scrolledOffRows() < scrolledOffBeforeFrame) return;
    // A long run of output is where a request to end the run is seen.
    platform::throwIfInterrupted();
    present();
}

}  // namespace flightplan
