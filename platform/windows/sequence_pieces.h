#pragma once
// A console that keeps what it is sent as text in its own buffer and hands on
// to its terminal what changed there (wine's, in a terminal) passes
// virtual-terminal sequences through unchanged only in writes that stay on
// one row of that buffer: at its last column it wraps, and puts line ends of
// its own into the output. So the presenter's output goes to such a console
// in pieces: sequences never split, none longer than `room` characters
// (unless one sequence alone is), and each run of line feeds (which the
// console hands on as line feeds) a piece of its own of at most `lineFeeds`.
#include <cstddef>
#include <string_view>
#include <vector>

namespace flightplan::platform {

std::vector<std::wstring_view> sequencePieces(std::wstring_view text, std::size_t room, std::size_t lineFeeds);

}  // namespace flightplan::platform
