#pragma once
// Whether the console's frames go to a console screen buffer as
// virtual-terminal sequences or as cells: FLIGHTPLAN_CONSOLE names the way
// (`sequences` or `cells`, exactly), and otherwise a probe of the console
// decides. The probe finds that a console which passes the sequences on to a
// terminal of its own without acting on them (wine's, in a terminal) does not
// interpret them: the override lets the user, and the tests, take the
// sequence path there.
#include <windows.h>

namespace flightplan::platform {

enum class ConsoleChoice { probe, sequences, cells };

// Anything but the two names, an empty value or no variable (null): probe.
ConsoleChoice consoleChoiceFromValue(const char* value) noexcept;

// The console calls the probe makes, as a table so that a test can stand in
// for a console.
struct ConsoleCalls {
    decltype(&::GetConsoleScreenBufferInfo) bufferInfo;
    decltype(&::ReadConsoleOutputW) readCells;
    decltype(&::WriteConsoleOutputW) writeCells;
    decltype(&::SetConsoleCursorPosition) setCursor;
    decltype(&::WriteConsoleW) write;
};

const ConsoleCalls& systemConsoleCalls() noexcept;

// Whether the console interprets the sequences it is sent: an SGR reset that
// moves the cursor was written as text. The cells it covered and the cursor
// are put back either way.
bool interpretsSequences(const ConsoleCalls& calls, HANDLE console);

// How the frames reach the console: as cells, as sequences it interprets, or
// as sequences it passes on to a terminal of its own (sequence_pieces.h).
enum class ConsoleOutput { cells, sequences, passedOn };

// The output for a choice: for `probe`, sequences where the console took the
// virtual-terminal output modes (`modesTaken`) and `interprets` says it acts
// on them, else cells; for `sequences`, passed on where it does not act on
// them. `interprets` is not called for `cells`, nor where the modes failed.
template <typename Probe>
ConsoleOutput consoleOutput(ConsoleChoice choice, bool modesTaken, Probe interprets) {
    switch (choice) {
    case ConsoleChoice::cells:
        return ConsoleOutput::cells;
    case ConsoleChoice::sequences:
        return modesTaken && interprets() ? ConsoleOutput::sequences : ConsoleOutput::passedOn;
    case ConsoleChoice::probe:
        break;
    }
    return modesTaken && interprets() ? ConsoleOutput::sequences : ConsoleOutput::cells;
}

}  // namespace flightplan::platform
