#pragma once
// The input statement: an optional prompt and "? ", one typed and edited line
// of at most 255 bytes, then the line handed out field by field. No line is
// ever refused: a field without a number reads as 0, extra fields are ignored.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "terminal/key_source.h"
#include "textio/error_state.h"
#include "textio/number/extended.h"
#include "textio/console/text_console.h"

namespace flightplan {

// The flag bits: no "? " after the prompt; no line end after Enter. The low
// six bits (the number of fields less one) are not read; the programs pass 0.
struct InputStatement {
    static constexpr std::uint8_t noQuestionMark = 0x40;
    static constexpr std::uint8_t stayOnLine = 0x80;

    std::optional<std::string_view> prompt;
    std::uint8_t flags = 0;
};

class LineInput {
public:
    static constexpr std::size_t maxLength = 255;

    LineInput(TextConsole& console, terminal::KeySource& keys);

    // Keys that cannot be read end the run with a device error (57) at `site`.
    void beginInput(const InputStatement& statement, Site site = std::source_location::current());
    // The statement's prompt and "? " as beginInput shows them, then `answer`
    // (code page 437) as if typed and Enter, without a key read: an answer
    // given whole, which is no typed line and is not read as one.
    void showAnswer(const InputStatement& statement, std::string_view answer);
    // The next line is typed from `text` (UTF-8) before any key is read, as
    // if the user had typed it and then Enter: echoed and edited like keys.
    // What the line does not take goes with it: it never reaches the next.
    void typeAhead(std::string_view text);
    Extended nextNumberField();
    std::string nextTextField();

    std::string_view line() const noexcept { return line_; }

private:
    void showPrompt(const InputStatement& statement);
    void readLine();
    terminal::Key nextKey();
    void eraseLast();
    void skipBlanks() noexcept;
    bool atEnd() const noexcept { return position_ >= line_.size(); }

    TextConsole& console_;
    terminal::KeySource& keys_;
    std::deque<terminal::Key> typed_;
    std::string line_;
    std::size_t position_ = 0;
};

}  // namespace flightplan
