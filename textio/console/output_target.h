#pragma once
// Where a plan goes: the console or an output file channel. Both take the
// same three operations, and whole lines: writeLine for a line of text, or,
// where the target gathers bytes, lines copied into its buffer in place.
#include <cstddef>
#include <span>
#include <string_view>

#include "textio/error_state.h"

namespace flightplan {

class OutputTarget {
public:
    virtual void writeText(std::string_view text, Site site = std::source_location::current()) = 0;
    virtual void writeNumber(float value, Site site = std::source_location::current()) = 0;
    virtual void endLine(Site site = std::source_location::current()) = 0;
    // Whole lines, each its text and the target's line end. writeLine takes
    // one. A target that gathers bytes also lends the free part of its
    // buffer, at least `atLeast` bytes, with its line end: lines copied there
    // count as written once tookLines gives the bytes they fill, all at
    // `site`, and nothing else may be written in between. The room is empty
    // when the target has no buffer; asking may first hand the bytes it holds
    // to the system, as a write that does not fit would.
    virtual void writeLine(std::string_view text, Site site = std::source_location::current()) {
        writeText(text, site);
        endLine(site);
    }
    struct LineRoom {
        std::span<char> bytes;
        std::string_view lineEnd;
    };
    virtual LineRoom lineRoom(std::size_t /*atLeast*/, Site /*site*/ = std::source_location::current()) { return {}; }
    virtual void tookLines(std::size_t /*size*/, Site /*site*/ = std::source_location::current()) {}

    // A file target checks for a pending fault after every plan line; the
    // console does not.
    virtual bool checksEachLine() const noexcept { return false; }

protected:
    ~OutputTarget() = default;
};

}  // namespace flightplan
