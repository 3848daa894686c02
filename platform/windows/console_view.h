#pragma once
// How the console's frames reach a Windows console screen buffer: as
// virtual-terminal output through the presenter every port shares, or, where
// the console does not interpret those sequences (consoles before Windows
// 10, wine's), as cells written straight into the buffer.
#include <memory>

#include <windows.h>

#include "platform/display.h"

namespace flightplan::platform {

class ConsoleView {
public:
    virtual ~ConsoleView() = default;
    virtual void show(const ScreenFrame& frame) = 0;
    // The last frame, then the cursor shown at the console cursor.
    virtual void handBack(const ScreenFrame& frame) = 0;
    // The window has a new size: draw the last frame again.
    virtual void resize(const ScreenFrame* last) = 0;
    virtual int columns() const noexcept = 0;
};

// The view for a console screen buffer whose output modes allow virtual
// terminal processing already; `sequences` whether it interprets them.
std::unique_ptr<ConsoleView> makeConsoleView(HANDLE console, bool sequences);

// Whether the console interprets the sequences it is sent: an SGR reset that
// moves the cursor was written as text (the cells it covered are put back).
bool interpretsSequences(HANDLE console);

// The visible window of the buffer.
SMALL_RECT consoleWindow(HANDLE console);

}  // namespace flightplan::platform
