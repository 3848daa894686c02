#pragma once
// How bytes and cells reach a console screen buffer: virtual-terminal output
// written as text (in pieces, to a console that passes it on to a terminal of
// its own), or cells written straight into the buffer's visible window
// (console_choice.h says which).
#include <memory>
#include <string_view>
#include <vector>

#include <windows.h>

#include "platform/terminal_device.h"
#include "platform/windows/console_choice.h"

namespace flightplan::platform {

class ConsoleView {
public:
    ConsoleView(HANDLE console, ConsoleOutput output);
    ~ConsoleView();
    ConsoleView(const ConsoleView&) = delete;
    ConsoleView& operator=(const ConsoleView&) = delete;

    // UTF-8 text and sequences; whether every character went out.
    bool write(std::string_view bytes);
    // The picture into the window's top rows; the console brings its display
    // up to date itself.
    void drawCells(const CellPicture& picture);
    // The visible window's size, read again.
    TerminalSize window();

private:
    class PassingOn;

    HANDLE console_;
    SMALL_RECT window_;
    std::unique_ptr<PassingOn> passingOn_;
    CONSOLE_CURSOR_INFO savedCursor_{};
    std::vector<CHAR_INFO> cells_;
};

}  // namespace flightplan::platform
