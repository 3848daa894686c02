/*
 * Lays out a fixed notice by filling each row with as many whole words as fit.
 */
#include "terminal/narrow_notice.h"

#include <sstream>

namespace flightplan::terminal {

namespace {

constexpr char noticeText[] = "The terminal needs at least 40 columns.";

}  // namespace

std::vector<std::string> narrowNotice(int columns, int rows) {
    // At least 1: with a width of 0 the cutting loop below would erase nothing and never end.
    const auto width = static_cast<std::size_t>(columns < 1 ? 1 : columns);
    std::vector<std::string> lines;
    std::istringstream words(noticeText);
    for (std::string word; words >> word;) {
        while (word.size() > width) {
            lines.push_back(word.substr(0, width));
            word.erase(0, width);
        }
        // The 1 is the joining space: at width 12 "The terminal" (3 + 1 + 8) just fits.
        if (!lines.empty() && lines.back().size() + 1 + word.size() <= width)
            lines.back() += ' ' + word;
        else
            lines.push_back(word);
    }
    if (lines.size() > static_cast<std::size_t>(rows < 0 ? 0 : rows)) lines.resize(static_cast<std::size_t>(rows));
    return lines;
}

}  // namespace flightplan::terminal
