#pragma once
// A console that keeps what it is sent as text in its own buffer and hands on
// to its terminal what changed there (wine's, in a terminal) passes
// virtual-terminal sequences through unchanged only in writes that stay on
// one row of that buffer and leave its own cursor alone: at its last column
// it wraps, and a carriage return or a line feed moves its cursor, so that
// what follows overwrites or leaves the row it hands on. So the presenter's
// output goes to such a console with those two as the sequences that do the
// same on a terminal, and in pieces: sequences never split, none longer than
// `room` characters (unless one sequence alone is), none ending on a pending
// wrap where it need not.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace flightplan::platform {

// The text with each carriage return as CHA (column 1) and each line feed as
// IND (down a row, a scroll at the bottom), which the console keeps as text.
std::wstring keptAsText(std::wstring_view text);

// Where the terminal's cursor stands, as far as the pieces need to know: its
// column, or one past the last while a wrap is pending (a character written
// in the last column). The console's move between pieces is undone by a
// cursor saved and restored, which loses a pending wrap: so no piece ends
// with one pending where a shorter piece can end without.
struct PieceColumn {
    int columns = 80;
    int column = 1;
};

std::vector<std::wstring_view> sequencePieces(std::wstring_view text, std::size_t room, PieceColumn& cursor);

}  // namespace flightplan::platform
