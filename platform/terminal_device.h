#pragma once
// The terminal as this system has it: what shows the console and where keys
// come from, beneath the one Terminal of the terminal floor (terminal/), which
// holds every rule of drawing, keys and the end of a run. A port gives one
// such device a run and says only what its system does: which kind of output
// it is, its size and what happened to it, its modes taken and given back,
// bytes written, a wait for the bytes of keys, and where the final screen
// goes. Text crosses this seam as UTF-8; a device whose system speaks another
// charset converts it.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/handle.h"

namespace flightplan::platform {

// How the console's frames reach what shows them.
enum class TerminalOutput : std::uint8_t {
    none,        // nothing shows the console: keys only
    sequences,   // a terminal with cursor control, sent control sequences
    plainLines,  // a terminal without cursor control: text and line ends only
    cells,       // a grid of cells written in place (a console screen buffer)
};

// The size a terminal tells, in columns and rows.
struct TerminalSize {
    int columns = 80;
    int rows = 25;
    friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// What happened to the terminal since it was last asked.
enum class TerminalChange : std::uint8_t {
    none,
    resized,         // it kept its contents at a new size
    contentsUnknown  // what it shows is not known any more (a continue after a stop)
};

// What one wait for the bytes of keys came to.
struct BytesRead {
    enum class Outcome : std::uint8_t {
        bytes,     // these bytes came; none when something else woke the wait (a signal, a resize)
        timedOut,  // nothing came within the limit
        ended,     // the input ended, after these bytes
    };
    Outcome outcome = Outcome::bytes;
    std::string_view bytes;  // UTF-8, the device's, valid until its next wait
};

// Thrown by a wait when the keys cannot be read (standard input a directory,
// a failing device). That is no end of input: answering every question with
// Enter from then on would pass for a plan asked for.
struct KeysUnreadable {};

// One cell of a picture written in place, as the system draws it.
struct GlyphCell {
    char32_t glyph = U' ';
    std::uint8_t attribute = 7;  // the PC's colour bits
};

struct CellPicture {
    int columns = 0;
    int rows = 0;
    std::span<const GlyphCell> cells;  // rows * columns, row by row
    int cursorRow = 1;                 // 1-based
    int cursorColumn = 1;
    bool cursorVisible = false;
};

class TerminalDevice {
public:
    virtual ~TerminalDevice() = default;

    virtual TerminalOutput output() const noexcept = 0;
    // Keys come as typed, each at once (CR is Enter); otherwise as lines, from
    // a pipe, a file or a terminal's own line editing.
    virtual bool keysAsTyped() const noexcept = 0;
    // Without cursor control: whether the terminal echoes the typed line itself.
    virtual bool echoesTypedLines() const noexcept = 0;
    // Whether standard output is the terminal that shows the console.
    virtual bool standardOutputIsDisplay() const noexcept = 0;
    // Whether standard error is seen with the console (known from the start).
    virtual bool showsStandardError() const noexcept = 0;
    // Whether a shell's prompt follows the run at the cursor, so that a line
    // end is due where the cursor stands after text.
    virtual bool promptAtCursor() const noexcept = 0;
    virtual TerminalSize size() const noexcept = 0;

    // What happened since the last call; size() tells the size now.
    virtual TerminalChange takeChange() noexcept = 0;
    // UTF-8 bytes to the terminal, all of them; whether it took them all.
    // Cells output takes text alone, at its cursor: wrapped at the edge, a
    // line feed starting a row.
    virtual bool write(std::string_view bytes) = 0;
    // Cells output: the picture in place, its cursor where it says.
    virtual void drawCells(const CellPicture& picture) = 0;
    // After each frame: what a stop of the process sends to hand the
    // terminal back meanwhile, and that the frame went out.
    virtual void frameShown(std::string_view handBack) = 0;
    // The bytes of keys, waiting at most `limit`, or without a limit when
    // there is none. A read that fails throws KeysUnreadable.
    virtual BytesRead waitForBytes(std::optional<std::chrono::milliseconds> limit) = 0;
    // Enter was taken: the screen's rows up to the cursor (UTF-8).
    virtual void lineEntered(std::string_view text) = 0;

    // The end of the run: changes from here on wait for giveBack, so that
    // what the end draws is for the size the device knows.
    virtual void holdChanges() noexcept = 0;
    // The terminal as it was found (modes, the signals it answers); the
    // changes held go to whoever has the terminal next.
    virtual void giveBack() noexcept = 0;
    // The final screen's text (UTF-8) to standard output: why it did not take
    // it, in the system's words, or empty when it did.
    virtual std::string writeFinalScreen(std::string_view text) = 0;
};

// The device for this run's terminal, its modes taken; one at a time.
std::unique_ptr<TerminalDevice> openTerminalDevice();

// Whether a handle is open on the terminal that shows the console, by the
// device it is open on (any name or path to it): writing there would draw
// under the console, so such an output goes through the console instead.
bool showsConsole(Handle handle) noexcept;

}  // namespace flightplan::platform
