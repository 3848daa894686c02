#pragma once
// Piped keys as UTF-8, a line at a time: a line that is valid UTF-8 is taken
// as it is (a Linux program's, a UTF-8 editor's file), any other in a code
// page, the console's input one where there is a console: cmd's echo, type
// and most Windows programs send that. A line longer than any the line
// editor keeps is decided on its first part and goes on as it began, so an
// input that never ends its line is held no longer than that.
#include <string>
#include <string_view>

namespace flightplan::platform {

class LineCodePage {
public:
    explicit LineCodePage(unsigned codePage) noexcept : codePage_(codePage) {}

    // The UTF-8 of what the lines read so far have decided; the rest of the
    // line is held.
    std::string take(std::string_view bytes);
    // At the input's end: the line held, as it stands.
    std::string finish();

    // A line's part that decides how the line is read.
    static constexpr std::size_t decidingBytes = 1024;

private:
    enum class Reading : unsigned char { undecided, utf8, codePage };
    std::string decide(bool atEnd);
    std::string inCodePage(bool atEnd);

    unsigned codePage_;
    Reading reading_ = Reading::undecided;
    std::string held_;  // bytes of the current line not handed on yet
};

// The code page of piped keys that are not UTF-8: the console's input code
// page, or without a console the user's ANSI code page (the programs' own
// is UTF-8, which such bytes are not).
unsigned pipedKeysCodePage() noexcept;

}  // namespace flightplan::platform
