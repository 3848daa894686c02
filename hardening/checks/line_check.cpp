/*
 * Types fuzz input through the console's line editor and works out the expected result a second
 * time with simple models of its own. The input bytes become decoded keys; a reference loop turns
 * those keys into an expected line and an expected screen, and then the same keys drive LineInput.
 * Line, cursor and screen characters must agree before the field steps run, since these read on
 * from the line just typed. A mismatch throws InvariantBroken.
 */
#include <cstring>
#include <string>
#include <vector>

#include "hardening/checks/fuzz_checks.h"
#include "hardening/checks/reference_screen.h"
#include "terminal/display.h"
#include "terminal/key_decoder.h"
#include "textio/console/line_input.h"
#include "textio/number/number_text.h"

namespace flightplan::hardening {

namespace {

using terminal::Key;
using terminal::KeyKind;

// The decoded keys, then Enter for ever, as a reader at the end of its input.
class ScriptedKeys final : public terminal::KeySource {
public:
    explicit ScriptedKeys(std::vector<Key> keys) : keys_(std::move(keys)) {}
    Key nextKey() override {
        // One call past the scripted keys is allowed, for the Enter that ends the line: with 3
        // keys the fourth call gives Enter and a fifth throws, so an editor that never finishes
        // fails instead of looping.
        require(++asked_ <= keys_.size() + 1, "the line editor waits for a key after Enter");
        return next_ < keys_.size() ? keys_[next_++] : Key{KeyKind::enter, 0};
    }

private:
    std::vector<Key> keys_;
    std::size_t next_ = 0;
    std::size_t asked_ = 0;
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// The field steps, taken one after another over the typed line.
struct ReferenceFields {
    std::string line;
    std::size_t at = 0;

    void skipBlanks() {
        while (at < line.size() && isBlank(line[at])) ++at;
    }
    // Takes at most one comma after the number, so a second one is left for the next field. From
    // "12,34" the first step leaves `at` at 3, on the second number.
    Extended number() {
        skipBlanks();
        const ParsedNumber parsed = parseNumber(std::string_view(line).substr(at));
        at += parsed.used;
        skipBlanks();
        if (at < line.size() && line[at] == ',') {
            ++at;
            skipBlanks();
        }
        return parsed.value;
    }
    // Quotes protect commas: "a,b" in quotes is one field, and without a closing quote the field
    // runs to the end of the line. An unquoted field loses its leading blanks but keeps those
    // before the comma. At the end of the line the result is empty.
    std::string text() {
        skipBlanks();
        std::string field;
        if (at < line.size() && line[at] == '"') {
            for (++at; at < line.size() && line[at] != '"'; ++at) field += line[at];
            if (at < line.size()) {
                ++at;  // the closing quote
                skipBlanks();
                if (at < line.size() && line[at] == ',') ++at;
            }
            return field;
        }
        for (; at < line.size() && line[at] != ','; ++at) field += line[at];
        if (at < line.size()) ++at;
        return field;
    }
};

[[noreturn]] void fail(const std::string& what) { throw InvariantBroken(what); }

void compareScreens(const TextConsole& console, ReferenceScreen& reference, const char* when) {
    if (console.cursorRow() != reference.row || console.cursorColumn() != reference.column ||
        console.wrapPending() != reference.wrapPending)
        fail(std::string("cursor differs from the reference ") + when);
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= console.columns(); ++column)
            if (console.cellAt(row, column).character != reference.at(row, column))
                fail(std::string("screen differs from the reference ") + when + " at row " + std::to_string(row) +
                     ", column " + std::to_string(column));
}

}  // namespace

// Input: a settings byte (columns, key decoding mode, flags, whether there is
// a prompt), a count of lines written before the statement, the prompt's
// length and bytes, a length for the typed bytes and the bytes, then one byte
// per field step.
void checkLineInput(const std::uint8_t* data, std::size_t size) {
    ByteStream in(data, size);
    const int settings = in.byte();
    const int columns = settings & 1 ? 40 : 80;
    const auto mode = settings & 2 ? terminal::KeyDecoder::Mode::stream : terminal::KeyDecoder::Mode::terminal;
    InputStatement statement;
    statement.flags = static_cast<std::uint8_t>(settings & 0xC0);
    const int linesBefore = in.below(30);
    // Read even when the settings leave the prompt out, so that bit does not shift the meaning of
    // the bytes after it.
    const std::string prompt(in.bytes(static_cast<std::size_t>(in.below(100))));
    if (settings & 4) statement.prompt = prompt;
    std::size_t typedLength = in.byte();
    // A single byte reaches only 255, which could never overrun the editor's limit; from 128 on it
    // counts fourfold, so 128 asks for 512 bytes.
    typedLength = typedLength * (typedLength >= 128 ? 4 : 1);
    const std::string_view typed = in.bytes(typedLength);

    terminal::KeyDecoder decoder(mode);
    decoder.feed(typed);
    decoder.flush();
    std::vector<Key> keys;
    while (const auto key = decoder.take()) keys.push_back(*key);

    terminal::NoDisplay display;
    TextConsole console(display, columns);
    ReferenceScreen reference(columns);
    console.startConsole();
    console.clearScreen();
    reference.clear();
    // Up to 29 lines, more than the 25 rows compared, so the statement can also begin after the
    // screen has filled.
    for (int i = 0; i < linesBefore; ++i) {
        const std::string line = "line " + std::to_string(i);
        console.writeText(line);
        console.endLine();
        reference.write(line);
        reference.endLine();
    }
    const bool visibleBefore = settings & 8;
    console.setCursorVisible(visibleBefore);

    // The editor as described: echo, Backspace and Left blank the last cell,
    // Esc blanks them all, 255 bytes at most, Enter ends.
    std::string expected;
    if (statement.prompt) reference.put(*statement.prompt);
    if (!(statement.flags & InputStatement::noQuestionMark)) reference.put("? ");
    // Callers test for an empty line first: pop_back needs a character, and the cursor must not
    // back into the prompt.
    const auto erase = [&] {
        expected.pop_back();
        reference.cursorBack();
        reference.put(" ");
        reference.cursorBack();
    };
    for (const Key& key : keys) {
        // Keys after the first Enter do not count towards the line.
        if (key.kind == KeyKind::enter) break;
        if (key.kind == KeyKind::backspace || key.kind == KeyKind::left) {
            if (!expected.empty()) erase();
        } else if (key.kind == KeyKind::escape) {
            while (!expected.empty()) erase();
        } else if (expected.size() < LineInput::maxLength) {
            expected += static_cast<char>(key.code);
            reference.put(std::string_view(reinterpret_cast<const char*>(&key.code), 1));
        }
    }
    if (!(statement.flags & InputStatement::stayOnLine)) reference.endLine();

    // The keys are moved away here, so the reference loop has to come first.
    ScriptedKeys source(std::move(keys));
    LineInput input(console, source);
    input.beginInput(statement);
    require(input.line().size() <= LineInput::maxLength, "a line longer than 255 bytes");
    if (input.line() != expected) fail("typed line differs from the keys' line");
    require(console.cursorVisible() == visibleBefore, "cursor visibility not given back");
    compareScreens(console, reference, "after the statement");

    ReferenceFields fields{expected};
    // Steps may go on past the end of the line, where both sides must still agree.
    for (int step = 0; step < 300 && !in.empty(); ++step) {
        if (in.byte() & 1) {
            const Extended got = input.nextNumberField();
            const Extended wanted = fields.number();
            if (!sameBits(got, wanted)) fail("number field " + std::to_string(step) + " differs");
        } else {
            if (input.nextTextField() != fields.text()) fail("text field " + std::to_string(step) + " differs");
        }
    }
    // The error state outlives this call; clearing it keeps one input from affecting the next.
    resetErrorState();
}

}  // namespace flightplan::hardening
