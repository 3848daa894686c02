/*
 * Reads the wish for one kind of console output, and finds out by trial whether a console acts on
 * escape sequences. The trial makes its console calls through the table passed in, and judges by
 * where the cursor stands after a sequence that should not move it.
 */
#include "platform/windows/console_choice.h"

#include "platform/environment.h"

namespace flightplan::platform {

namespace {

constexpr ChoiceName<ConsoleChoice> choiceNames[] = {{"sequences", ConsoleChoice::sequences},
                                                     {"cells", ConsoleChoice::cells}};

constexpr ConsoleCalls systemCalls{GetConsoleScreenBufferInfo, ReadConsoleOutputW, WriteConsoleOutputW,
                                   SetConsoleCursorPosition, WriteConsoleW};

}  // namespace

ConsoleChoice consoleChoiceFromValue(const char* value) noexcept {
    return choiceFromValue(choiceNames, value, ConsoleChoice::probe);
}

const ConsoleCalls& systemConsoleCalls() noexcept { return systemCalls; }

bool interpretsSequences(const ConsoleCalls& calls, HANDLE console) {
    CONSOLE_SCREEN_BUFFER_INFO before;
    if (!calls.bufferInfo(console, &before)) return false;
    const COORD probe{0, before.dwCursorPosition.Y};
    CHAR_INFO saved[4];
    SMALL_RECT region{0, probe.Y, 3, probe.Y};
    // Read before the write, which may cover these four cells with text.
    const bool readBack = calls.readCells(console, saved, COORD{4, 1}, COORD{0, 0}, &region);
    calls.setCursor(console, probe);
    DWORD written = 0;
    // Acted on, the four characters leave the cursor at column 0; written as text, they advance
    // it.
    calls.write(console, L"\x1b[0m", 4, &written, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO after;
    const bool interpreted =
        calls.bufferInfo(console, &after) && after.dwCursorPosition.X == probe.X && after.dwCursorPosition.Y == probe.Y;
    // Without a successful read, `saved` holds nothing to put back.
    if (!interpreted && readBack) calls.writeCells(console, saved, COORD{4, 1}, COORD{0, 0}, &region);
    calls.setCursor(console, before.dwCursorPosition);
    return interpreted;
}

}  // namespace flightplan::platform
