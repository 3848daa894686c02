#pragma once
// The console: the program's own 25-row screen of code page 437 cells with a
// 24-row text window, the cursor and the pending wrap. No byte is a control
// code. A display (a terminal, or nothing) is sent the screen as frames: when
// the program waits for a key, before the beep, at the end, and otherwise at
// most about 60 times a second, or sooner when many rows have scrolled away.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "terminal/display.h"
#include "textio/console/output_target.h"
#include "textio/console/screen_model.h"

namespace flightplan {

class TextConsole final : public OutputTarget {
public:
    // columns: 80, or 40 for a narrow terminal; chosen once at start. The
    // clock paces the frames.
    explicit TextConsole(terminal::Display& display, int columns = 80,
                         const platform::ClockCalls& clock = platform::systemClockCalls());

    void clearScreen();
    void writeText(std::string_view text, Site site = std::source_location::current()) override;
    void writeNumber(float value, Site site = std::source_location::current()) override;
    void endLine(Site site = std::source_location::current()) override;

    // Writes without the fit rule: prompts, echo, the error report.
    void putText(std::string_view text);
    void putChar(std::uint8_t byte);
    void cursorBack();
    void setCursorVisible(bool visible);

    void startConsole();
    // Sends the last frame and hands the display back.
    void endConsole();
    // Sends the current frame now.
    void present();

    const ScreenModel& screen() const noexcept { return model_; }
    int columns() const noexcept { return model_.columns(); }
    int cursorRow() const noexcept { return model_.cursorRow(); }
    int cursorColumn() const noexcept { return model_.cursorColumn(); }
    bool wrapPending() const noexcept { return model_.wrapPending(); }
    bool cursorVisible() const noexcept { return cursorVisible_; }
    terminal::Cell cellAt(int row, int column) const noexcept { return model_.cellAt(row, column); }
    // The bytes of a row, all columns.
    std::string rowText(int row) const { return model_.rowText(row); }

private:
    void presentIfDue();

    ScreenModel model_;
    terminal::Display& display_;
    const platform::ClockCalls& clock_;
    bool cursorVisible_ = false;
    bool ended_ = false;
    platform::Instant lastFrame_{};
};

}  // namespace flightplan
