#pragma once
// The renderer: the bytes that turn what a terminal shows into the next
// picture, a function of the two (and of the rows fed between them) that
// keeps nothing of its own. The caller keeps the picture the terminal shows.
//
// Rows are fed as from a line printer: each is completed on the feed row,
// the cursor there, then a line feed moves the terminal's rows up (its top
// row into its history) when that is its last row, or else the cursor goes
// down onto the blank row below (the feed row goes one down): by a line
// feed, or onto the last row by its number (a console that keeps its own
// buffer takes line feeds on its last row alone). A row whose cells
// are not known is drawn whole and the rest of it erased (EL), never the
// screen (ED); a row that is known is drawn only where it differs.
#include <span>
#include <string>

#include "terminal/terminal_picture.h"

namespace flightplan::terminal {

struct Feeds {
    // The whole screen cleared first (ED), the cursor home: only where the
    // console itself was cleared.
    bool clearFirst = false;
    int row = 0;                 // the feed row of `last` (unused when no row is fed)
    int count = 0;               // rows fed
    std::span<const Cell> rows;  // `count` rows of last.columns cells, oldest first; a row of
                                 // unknownCell is fed as it stands
};

// `last` after the feeds: the picture the rest of a frame starts from.
TerminalPicture afterFeeds(const TerminalPicture& last, const Feeds& feeds);

// The bytes that turn `last` into `next` (of the same size): the clear and the
// feeds, then
// every row that differs, then the cursor as `next` has it (a cell of `next`
// that is not known is left as it stands). The cursor is hidden while cells
// are drawn.
std::string render(const TerminalPicture& last, const Feeds& feeds, const TerminalPicture& next);

}  // namespace flightplan::terminal
