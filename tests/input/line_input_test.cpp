/*
 * Feeds scripted keys to LineInput and checks both sides of its work: the line it stores and what
 * it echoes on the console. A call to beginInput prints the prompt, takes keys until Enter and
 * keeps the finished line; nextNumberField and nextTextField then consume that line from left to
 * right, so fields have to be asked for in order. Hooks on the key source look at the cursor in
 * the middle of typing, which the final screen cannot show.
 */
#include "textio/console/line_input.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/scripted_keys.h"
#include "textio/number/number_text.h"

namespace flightplan {
namespace {

using terminal::KeyKind;

// Also cuts blanks that were really printed: a row holding "? " comes back as "?".
std::string trimmed(const TextConsole& console, int row) {
    std::string text = console.rowText(row);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The screen is cleared first, so a test's output starts at row 1, column 1.
struct Fixture {
    terminal::NoDisplay display;
    TextConsole console{display};
    support::ScriptedKeys keys;
    LineInput input{console, keys};
    Fixture() { console.clearScreen(); }
};

// Each script is followed by Enter, which ends the row, so the cursor must finish at row 2, column
// 1 whatever was edited before.
TEST(LineInput, Editing) {
    struct Case {
        const char* name;
        std::function<void(support::ScriptedKeys&)> script;
        std::string line;
        std::string row;
    };
    // Returns the key script by reference so that calls can be nested and chained, as in
    // bs(bs(k)).type("x").
    const auto bs = [](support::ScriptedKeys& k) -> support::ScriptedKeys& { return k.press(KeyKind::backspace); };
    // A key without a character is stored as a zero byte. Those literals are split after \0
    // because "\03" would be read as one octal escape, and they carry a length because the zero
    // byte would otherwise end the string.
    const Case cases[] = {
        {"plain", [](auto& k) { k.type("abc"); }, "abc", "? abc"},
        {"backspace", [&](auto& k) { bs(k.type("ab")).type("c"); }, "ac", "? ac"},
        {"left is backspace", [](auto& k) { k.type("ab").press(KeyKind::left).type("c"); }, "ac", "? ac"},
        {"backspace on empty line", [&](auto& k) { bs(bs(k)).type("x"); }, "x", "? x"},
        {"esc erases all", [](auto& k) { k.type("abc").press(KeyKind::escape).type("d"); }, "d", "? d"},
        {"esc on empty line", [](auto& k) { k.press(KeyKind::escape).type("q"); }, "q", "? q"},
        {"key without character", [](auto& k) { k.type("12").type(std::string_view("\0", 1)).type("3"); },
         std::string("12\0"
                     "3",
                     4),
         std::string("? 12\0"
                     "3",
                     6)},
        {"controls are stored and shown", [](auto& k) { k.type("\t\x1a"); }, "\t\x1a", "? \t\x1a"},
    };
    for (const auto& c : cases) {
        Fixture f;
        c.script(f.keys);
        f.keys.enter();
        f.input.beginInput({});
        EXPECT_EQ(f.input.line(), c.line) << c.name;
        EXPECT_EQ(trimmed(f.console, 1), c.row) << c.name;
        EXPECT_EQ(f.console.cursorRow(), 2) << c.name;
        EXPECT_EQ(f.console.cursorColumn(), 1) << c.name;
    }
}

TEST(LineInput, EscLeavesCursorAfterQuestionMark) {
    Fixture f;
    f.keys.type("abc").press(KeyKind::escape);
    // The check waits until the script is used up, when the escape has already taken effect. "? "
    // fills columns 1 and 2, so the cursor belongs in column 3.
    f.keys.onKey = [&] {
        if (f.keys.keys.empty()) {
            EXPECT_EQ(f.console.cursorColumn(), 3);
            EXPECT_EQ(trimmed(f.console, 1), "?");
        }
    };
    f.input.beginInput({});
}

TEST(LineInput, At255CharactersFurtherKeysAreDropped) {
    Fixture f;
    // The b, c and d leave no trace, so the backspace removes the 255th a, and z takes the place
    // it frees.
    f.keys.type(std::string(255, 'a')).type("bcd").press(KeyKind::backspace).type("z").enter();
    f.input.beginInput({});
    EXPECT_EQ(f.input.line(), std::string(254, 'a') + "z");
    // 2 + 255 cells: rows 1 to 3 hold "? ", 254 a's and the z, then the line end.
    EXPECT_EQ(trimmed(f.console, 4), std::string(16, 'a') + "z");
    // The 257 cells are three full rows of 80 and 17 more on row 4; Enter then moves to row 5.
    EXPECT_EQ(f.console.cursorRow(), 5);
}

TEST(LineInput, TypingWrapsAtRow24AndBackspaceWalksBack) {
    Fixture f;
    for (int row = 1; row <= 23; ++row) f.console.endLine();
    // "? " and 78 characters fill row 24: the wrap is pending.
    f.keys.type(std::string(78, 'x')).press(KeyKind::backspace).type("y").press(KeyKind::backspace).enter();
    int taken = 0;
    // The hook sees the screen before the key being taken has acted: at key 79, the first
    // backspace, all 78 x's are out, and at key 80, the y, that backspace is done.
    f.keys.onKey = [&] {
        ++taken;
        if (taken == 79) {
            EXPECT_TRUE(f.console.wrapPending());
        }
        if (taken == 80) {  // the pending scroll came first, then the step back onto row 23
            EXPECT_EQ(f.console.cursorRow(), 23);
            EXPECT_EQ(f.console.cursorColumn(), 80);
        }
    };
    f.input.beginInput({});
    EXPECT_EQ(f.input.line(), std::string(77, 'x'));
    EXPECT_EQ(trimmed(f.console, 23), "? " + std::string(77, 'x'));
    EXPECT_EQ(trimmed(f.console, 24), "");
    // The scroll has already moved the line up to row 23, so Enter reaches row 24 without
    // scrolling again.
    EXPECT_EQ(f.console.cursorRow(), 24);
    EXPECT_EQ(f.console.cursorColumn(), 1);
}

// noQuestionMark drops the question mark together with its blank, giving "Name7". stayOnLine
// leaves the cursor just after the echo: "Name? 7" is 7 characters long, so column 8.
TEST(LineInput, PromptAndFlags) {
    struct Case {
        std::optional<std::string_view> prompt;
        std::uint8_t flags;
        std::string row1;
        int row;
        int column;
    };
    const Case cases[] = {
        {std::nullopt, 0, "? 7", 2, 1},
        {"Enter Filename: ", 0, "Enter Filename: ? 7", 2, 1},
        {"Name", InputStatement::noQuestionMark, "Name7", 2, 1},
        {"Name", InputStatement::stayOnLine, "Name? 7", 1, 8},
        {std::nullopt, InputStatement::noQuestionMark | InputStatement::stayOnLine, "7", 1, 2},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.keys.line("7");
        f.input.beginInput({c.prompt, c.flags});
        EXPECT_EQ(trimmed(f.console, 1), c.row1);
        EXPECT_EQ(f.console.cursorRow(), c.row) << c.row1;
        EXPECT_EQ(f.console.cursorColumn(), c.column) << c.row1;
    }
}

// The 16-character prompt is split where the row ends: 10 characters fit after the 70 dots, and
// the other 6 continue on row 2 instead of the whole prompt moving there.
TEST(LineInput, PromptIsNotFitted) {
    Fixture f;
    f.console.putText(std::string(70, '.'));
    f.keys.line("");
    f.input.beginInput({"Enter Filename: "});
    EXPECT_EQ(trimmed(f.console, 1), std::string(70, '.') + "Enter File");
    EXPECT_EQ(trimmed(f.console, 2), "name: ?");
}

TEST(LineInput, CursorShownOnlyWhileTyping) {
    Fixture f;
    f.keys.line("1");
    bool shownWhileTyping = true;
    // The results are joined with &&, so a cursor hidden at a single key fails the test even if it
    // is shown again later.
    f.keys.onKey = [&] { shownWhileTyping = shownWhileTyping && f.console.cursorVisible(); };
    EXPECT_FALSE(f.console.cursorVisible());
    f.input.beginInput({});
    EXPECT_TRUE(shownWhileTyping);
    EXPECT_FALSE(f.console.cursorVisible());
}

// Reads all fields up to fieldIndex, counted from 0, because each call goes on where the last one
// stopped. The result is stored as a single so that it compares exactly with the float constants
// in the table.
float numberField(const std::string& typed, int fieldIndex = 0) {
    Fixture f;
    f.keys.line(typed);
    f.input.beginInput({});
    Extended value{};
    for (int i = 0; i <= fieldIndex; ++i) value = f.input.nextNumberField();
    return storeAsSingle(value);
}

TEST(LineInput, NumberFields) {
    struct Case {
        std::string typed;
        int field;
        float value;
    };
    // A comma always separates, so "1,000" is the two fields 1 and 0. Text that is no number reads
    // as 0, and so does a field past the end of the line.
    const Case cases[] = {
        {"", 0, 0.0f},
        {"  -12.5  , 7", 0, -12.5f},
        {"  -12.5  , 7", 1, 7.0f},
        {"1,000", 0, 1.0f},
        {"1,000", 1, 0.0f},
        {"&HFF", 0, 255.0f},
        {"abc", 0, 0.0f},
        {"12abc", 0, 12.0f},
        {"12abc,5", 1, 0.0f},  // abc stays in the line and reads as 0
        {std::string("12\0"
                     "3",
                     4),
         0, 12.0f},
        {"\t 42\n", 0, 42.0f},
        {"5", 3, 0.0f},  // too few fields
    };
    for (const auto& c : cases)
        EXPECT_EQ(numberField(c.typed, c.field), c.value) << "'" << c.typed << "' field " << c.field;
    // A lone minus sign gives negative zero, which compares equal to 0.0f; only the sign bit tells
    // them apart.
    const float minusZero = numberField("-");
    EXPECT_EQ(minusZero, 0.0f);
    EXPECT_TRUE(std::signbit(minusZero));
}

// Blanks before a field are skipped, but those after an unquoted one belong to it. Quotes count
// only at the start of a field, where they protect commas and may stay unclosed; after a closing
// quote a blank is enough to separate, so "a" x,y gives three fields.
TEST(LineInput, TextFields) {
    struct Case {
        std::string typed;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {"", {""}},
        {"  plan.txt", {"plan.txt"}},
        {"plan.txt  ", {"plan.txt  "}},
        {"a,b", {"a", "b"}},
        {"\"a,b\"", {"a,b"}},
        {"\"abc", {"abc"}},
        {"\"a\"  , b", {"a", "b"}},
        {"\"a\" x,y", {"a", "x", "y"}},
        {"a\"b\"c, d", {"a\"b\"c", "d"}},
        {"PLAN.Txt", {"PLAN.Txt"}},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.keys.line(c.typed);
        f.input.beginInput({});
        std::vector<std::string> fields;
        for (std::size_t i = 0; i < c.fields.size(); ++i) fields.push_back(f.input.nextTextField());
        EXPECT_EQ(fields, c.fields) << c.typed;
    }
}

// An answer typed ahead is the next line's first keys, decoded as keys from a
// terminal and echoed; what its line does not take never reaches the next
// line, which reads the keys again.
TEST(LineInput, TypeAheadIsTheNextLinesKeys) {
    Fixture f;
    f.keys.line("7");
    // The two bytes of é become the single code 0x82, \x7f takes back the x, and \r ends the line.
    // The 9 after it is dropped; otherwise the second line would read "97".
    f.input.typeAhead("s\xC3\xA9x\x7f!\r9");
    f.input.beginInput({});
    EXPECT_EQ(f.input.line(), "s\x82!");
    EXPECT_EQ(trimmed(f.console, 1), "? s\x82!");
    f.input.beginInput({});
    EXPECT_EQ(f.input.line(), "7");
}

// Keys that cannot be read end the statement with a device error at its caller.
TEST(LineInput, UnreadableKeysAreADeviceError) {
    struct Unreadable final : terminal::KeySource {
        terminal::Key nextKey() override { throw platform::KeysUnreadable{}; }
    } keys;
    terminal::NoDisplay display;
    TextConsole console{display};
    LineInput input{console, keys};
    // One site is created here and passed in, so the locator in the error can be compared with a
    // known value.
    const Site site;
    try {
        input.beginInput({}, site);
        ADD_FAILURE() << "no error";
    } catch (const RunTimeError& error) {
        EXPECT_EQ(error.code, 57);
        EXPECT_EQ(error.locator, site.locator());
    }
}

}  // namespace
}  // namespace flightplan
