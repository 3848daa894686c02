#pragma once
// What a terminal too narrow for the console shows in its place: one plain
// notice, laid out within the terminal so that nothing wraps or scrolls.
#include <string>
#include <vector>

namespace flightplan::terminal {

// The console needs this many terminal columns at least.
inline constexpr int narrowestTerminal = 40;

// The notice's rows for a terminal of this size: words wrapped at the width
// (a word wider than the terminal cut), at most `rows` rows, ASCII only.
std::vector<std::string> narrowNotice(int columns, int rows);

}  // namespace flightplan::terminal
