#pragma once
// How the console's frames reach a Windows console screen buffer: as
// virtual-terminal output through the presenter every port shares, or as
// cells written straight into the buffer (console_choice.h says which).
#include <memory>

#include <windows.h>

#include "terminal/display.h"
#include "terminal/presenter.h"
#include "platform/windows/console_choice.h"

namespace flightplan::platform {

class ConsoleView {
public:
    virtual ~ConsoleView() = default;
    virtual void show(const ScreenFrame& frame) = 0;
    // The last frame, then the cursor shown at the console cursor.
    virtual void handBack(const ScreenFrame& frame) = 0;
    // The window has a new size: draw the last frame again.
    virtual void resize() = 0;
    virtual int columns() const noexcept = 0;
};

// The view for a console screen buffer, its output modes set for `output`.
// Every frame shown goes through `presenter`, which keeps the last one (and
// draws them, for sequences); it outlives the view.
std::unique_ptr<ConsoleView> makeConsoleView(HANDLE console, ConsoleOutput output, Presenter& presenter);

// The visible window of the buffer.
SMALL_RECT consoleWindow(HANDLE console);

}  // namespace flightplan::platform
