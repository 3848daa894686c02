#pragma once
// Where a plan goes: the console or an output file channel. Both take the
// same three operations; a line is one or two writes followed by endLine.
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
    // Whole lines, each its text and a line end, all at `site`. A target that
    // gathers bytes takes them in one call rather than two for each line.
    virtual void writeLines(std::span<const std::string_view> lines, Site site = std::source_location::current()) {
        for (const std::string_view line : lines) {
            writeText(line, site);
            endLine(site);
        }
    }

    // Free bytes of the target's own buffer, at least `atLeast` of them, for
    // whole lines written in place, each followed by `lineEnd`; `bytes` is
    // empty when the target has no buffer. Asking may first hand the bytes
    // it holds to the system, as a write that does not fit would.
    struct LineRoom {
        std::span<char> bytes;
        std::string_view lineEnd;
    };
    virtual LineRoom lineRoom(std::size_t /*atLeast*/, Site /*site*/ = std::source_location::current()) { return {}; }
    // The first `size` bytes of the room handed out last hold lines written
    // at `site`; they count as written. Nothing else may be written between.
    virtual void tookLines(std::size_t /*size*/, Site /*site*/ = std::source_location::current()) {}

    // A file target checks for a pending fault after every plan line; the
    // console does not.
    virtual bool checksEachLine() const noexcept { return false; }

protected:
    ~OutputTarget() = default;
};

}  // namespace flightplan
