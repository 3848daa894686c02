#pragma once
// A console that keeps what it is sent as text in its own buffer and hands on
// to its terminal what changed there (wine's, in a terminal) passes
// virtual-terminal sequences through unchanged only in writes that stay on
// one row of that buffer and leave its own cursor alone: at its last column
// it wraps, and a carriage return or a line feed moves its cursor, so that
// what follows overwrites or leaves the row it hands on. So the presenter's
// output goes to such a console with those two as the sequences that do the
// same on a terminal, and in pieces: sequences never split, none longer than
// `room` characters (unless one sequence alone is).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace flightplan::platform {

// The text with each carriage return as CHA (column 1) and each line feed as
// IND (down a row, a scroll at the bottom), which the console keeps as text.
std::wstring keptAsText(std::wstring_view text);

std::vector<std::wstring_view> sequencePieces(std::wstring_view text, std::size_t room);

}  // namespace flightplan::platform
