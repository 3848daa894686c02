/*
 * Reads one edited line from the keys and hands out its fields from left to right. beginInput
 * shows the prompt, fills line_ and sets position_ back to the start; the field readers then move
 * position_ forward, so the order of their calls decides which field each one gets. Keys queued by
 * typeAhead are used before the key source is asked.
 */
#include "textio/console/line_input.h"

#include "terminal/key_decoder.h"
#include "textio/number/number_text.h"

namespace flightplan {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

}  // namespace

LineInput::LineInput(TextConsole& console, terminal::KeySource& keys) : console_(console), keys_(keys) {}

void LineInput::showPrompt(const InputStatement& statement) {
    if (statement.prompt) console_.putText(*statement.prompt);
    if (!(statement.flags & InputStatement::noQuestionMark)) {
        console_.putChar('?');
        console_.putChar(' ');
    }
}

// Leaves line_ and position_ alone, so the field readers still see the line last read.
void LineInput::showAnswer(const InputStatement& statement, std::string_view answer) {
    showPrompt(statement);
    console_.putText(answer);
    if (!(statement.flags & InputStatement::stayOnLine)) console_.endLine();
}

void LineInput::beginInput(const InputStatement& statement, Site site) {
    showPrompt(statement);
    try {
        readLine();
    } catch (const platform::KeysUnreadable&) {
        raiseError(ErrorCode::deviceIoError, site);
    }
    if (!(statement.flags & InputStatement::stayOnLine)) console_.endLine();
}

void LineInput::readLine() {
    line_.clear();
    const bool wasVisible = console_.cursorVisible();
    console_.setCursorVisible(true);
    for (;;) {
        // Echo alone is paced by the console's frame period; without this frame the last key could
        // stay unseen while nextKey waits.
        console_.present();
        const terminal::Key key = nextKey();
        if (key.kind == terminal::KeyKind::enter) break;
        switch (key.kind) {
        case terminal::KeyKind::backspace:
        case terminal::KeyKind::left:
            if (!line_.empty()) eraseLast();
            break;
        case terminal::KeyKind::escape:
            while (!line_.empty()) eraseLast();
            break;
        default:
            // At 255 bytes a further character is neither stored nor echoed, which keeps the
            // screen in step with line_ for eraseLast.
            if (line_.size() < maxLength) {
                line_ += static_cast<char>(key.code);
                console_.putChar(key.code);
            }
            break;
        }
    }
    // If the queued text itself held an Enter, at least the Enter added by typeAhead is left over
    // and would end the next input at once.
    typed_.clear();
    position_ = 0;
    console_.setCursorVisible(wasVisible);
}

void LineInput::typeAhead(std::string_view text) {
    terminal::KeyDecoder decoder(terminal::KeyDecoder::Mode::terminal);
    decoder.feed(text);
    decoder.flush();
    while (const auto key = decoder.take()) typed_.push_back(*key);
    typed_.push_back(terminal::Key{terminal::KeyKind::enter});
}

terminal::Key LineInput::nextKey() {
    if (typed_.empty()) return keys_.nextKey();
    const terminal::Key key = typed_.front();
    typed_.pop_front();
    return key;
}

// Needs a non-empty line_. Writing the blank moves the cursor on again, hence the second step
// back.
void LineInput::eraseLast() {
    line_.pop_back();
    console_.cursorBack();
    console_.putChar(' ');
    console_.cursorBack();
}

void LineInput::skipBlanks() noexcept {
    while (!atEnd() && isBlank(line_[position_])) ++position_;
}

// For "12, 7" the first call stops position_ at 4, on the 7. At the end of the line the parser
// gets an empty text.
Extended LineInput::nextNumberField() {
    skipBlanks();
    const auto number = parseNumber(std::string_view(line_).substr(position_));
    position_ += number.used;
    skipBlanks();
    if (!atEnd() && line_[position_] == ',') {
        ++position_;
        skipBlanks();
    }
    return number.value;
}

std::string LineInput::nextTextField() {
    skipBlanks();
    if (atEnd()) return {};
    const std::string_view rest = std::string_view(line_).substr(position_);
    if (rest.front() == '"') {
        // The search starts behind the opening quote, and commas inside the quotes belong to the
        // field: "A,B",C gives A,B and leaves position_ on the C.
        const auto close = rest.find('"', 1);
        if (close == std::string_view::npos) {
            position_ = line_.size();
            return std::string(rest.substr(1));
        }
        position_ += close + 1;
        skipBlanks();
        if (!atEnd() && line_[position_] == ',') ++position_;
        return std::string(rest.substr(1, close - 1));
    }
    // Without quotes, blanks before the comma stay in the field.
    const auto comma = rest.find(',');
    if (comma == std::string_view::npos) {
        position_ = line_.size();
        return std::string(rest);
    }
    position_ += comma + 1;
    return std::string(rest.substr(0, comma));
}

}  // namespace flightplan
