// How the console's frames reach a Windows console: FLIGHTPLAN_CONSOLE over
// the probe, the probe against a stand-in console that interprets the
// sequences and one that writes them as text, and the pieces a console that
// passes them on is given.
#include "platform/windows/console_choice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/windows/sequence_pieces.h"

namespace flightplan::platform {
namespace {

// The whole value has to match: a capital, a trailing blank or a shortened word leaves the
// decision to the probe.
TEST(ConsoleChoice, OnlyTheTwoNamesOverrideTheProbe) {
    const std::pair<const char*, ConsoleChoice> cases[] = {
        {"sequences", ConsoleChoice::sequences}, {"cells", ConsoleChoice::cells},
        {nullptr, ConsoleChoice::probe},         {"", ConsoleChoice::probe},
        {"Sequences", ConsoleChoice::probe},     {"cell", ConsoleChoice::probe},
        {"sequences ", ConsoleChoice::probe},    {"auto", ConsoleChoice::probe},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(consoleChoiceFromValue(value), expected) << (value ? value : "(no variable)");
}

TEST(ConsoleChoice, TheOutputForEachChoice) {
    struct Case {
        ConsoleChoice choice;
        bool modesTaken;
        bool interprets;
        ConsoleOutput expected;
        bool probed;
    };
    // The probe runs only if the console took the modes and cells were not asked for. Its answer
    // picks between sequences and cells when nothing is forced; with sequences forced, a negative
    // answer gives passedOn, never cells.
    const Case cases[] = {
        {ConsoleChoice::probe, true, true, ConsoleOutput::sequences, true},
        {ConsoleChoice::probe, true, false, ConsoleOutput::cells, true},
        {ConsoleChoice::probe, false, true, ConsoleOutput::cells, false},  // a console before virtual terminals
        {ConsoleChoice::cells, true, true, ConsoleOutput::cells, false},
        {ConsoleChoice::sequences, true, true, ConsoleOutput::sequences, true},
        {ConsoleChoice::sequences, true, false, ConsoleOutput::passedOn, true},
        {ConsoleChoice::sequences, false, false, ConsoleOutput::passedOn, false},
    };
    for (const auto& each : cases) {
        bool probed = false;
        // Passing the probe as a callable lets the test see whether it ran at all, not just what
        // came out.
        const ConsoleOutput output = consoleOutput(each.choice, each.modesTaken, [&] {
            probed = true;
            return each.interprets;
        });
        const auto what = ::testing::Message() << "choice " << static_cast<int>(each.choice) << ", modes "
                                               << each.modesTaken << ", interprets " << each.interprets;
        EXPECT_EQ(output, each.expected) << what;
        EXPECT_EQ(probed, each.probed) << what;
    }
}

// A console screen buffer of 10 x 4 cells with its cursor; one that
// interprets takes an escape sequence in without moving, one that does not
// writes each character into the cells.
struct FakeConsole {
    static constexpr SHORT width = 10;
    static constexpr SHORT height = 4;
    bool interprets = false;
    bool answers = true;  // whether it is a console at all
    // The rows lie one after another in a single string, 40 characters in all, indexed through
    // at().
    std::wstring cells = std::wstring(width * height, L' ');
    COORD cursor{0, 0};
    std::wstring written;
};
// Global because the console calls have no parameter through which a test could hand them its own
// object.
FakeConsole fake;
// A made-up value that is only compared, never used as a real handle; fakeInfo fails for any
// other.
const auto buffer = reinterpret_cast<HANDLE>(0x5678);

// Row-major index: column 6 of row 2 is 2 * 10 + 6 = 26.
std::size_t at(SHORT column, SHORT row) { return static_cast<std::size_t>(row * FakeConsole::width + column); }

BOOL WINAPI fakeInfo(HANDLE console, PCONSOLE_SCREEN_BUFFER_INFO info) {
    if (!fake.answers || console != buffer) return FALSE;
    *info = {};
    info->dwSize = COORD{FakeConsole::width, FakeConsole::height};
    info->dwCursorPosition = fake.cursor;
    // The window's edges are inclusive, hence 9 and 3 for a buffer of 10 x 4.
    info->srWindow = SMALL_RECT{0, 0, FakeConsole::width - 1, FakeConsole::height - 1};
    return TRUE;
}
// Serves one row only: the region's top row from its left edge, size.X cells long. The height and
// the origin within the caller's array are ignored.
BOOL WINAPI fakeRead(HANDLE, PCHAR_INFO cells, COORD size, COORD, PSMALL_RECT region) {
    for (SHORT column = 0; column < size.X; ++column)
        cells[column].Char.UnicodeChar = fake.cells[at(static_cast<SHORT>(region->Left + column), region->Top)];
    return TRUE;
}
// The counterpart of fakeRead with the same one-row limit; the cells' attributes are dropped, so
// only characters can be compared.
BOOL WINAPI fakeWriteCells(HANDLE, const CHAR_INFO* cells, COORD size, COORD, PSMALL_RECT region) {
    for (SHORT column = 0; column < size.X; ++column)
        fake.cells[at(static_cast<SHORT>(region->Left + column), region->Top)] = cells[column].Char.UnicodeChar;
    return TRUE;
}
BOOL WINAPI fakeSetCursor(HANDLE, COORD position) {
    fake.cursor = position;
    return TRUE;
}
BOOL WINAPI fakeWrite(HANDLE, const VOID* text, DWORD length, LPDWORD written, LPVOID) {
    const std::wstring_view characters(static_cast<const wchar_t*>(text), length);
    fake.written += characters;
    // Only the first character is looked at, so an interpreting console swallows the whole write.
    // A sequence must therefore come in a write of its own, and the text must not be empty.
    if (!fake.interprets || characters.front() != 0x1B) {
        for (const wchar_t c : characters) {
            fake.cells[at(fake.cursor.X, fake.cursor.Y)] = c;
            // Past column 9 the cursor goes to the start of the next row; there is no scrolling,
            // so a write must not run beyond row 3.
            if (++fake.cursor.X == FakeConsole::width) fake.cursor = COORD{0, static_cast<SHORT>(fake.cursor.Y + 1)};
        }
    }
    *written = length;
    return TRUE;
}

// The entries are matched by position: info, read cells, write cells, set cursor, write text.
constexpr ConsoleCalls fakeCalls{fakeInfo, fakeRead, fakeWriteCells, fakeSetCursor, fakeWrite};

class ConsoleProbe : public ::testing::Test {
protected:
    // Starts each test from a fresh console, since the fake is shared. The cursor stands on the
    // "g" in column 6, with text under it and only four columns left in the row.
    void SetUp() override {
        fake = FakeConsole{};
        const std::wstring row = L"abcdefgh";  // the row the cursor stands on
        std::copy(row.begin(), row.end(), fake.cells.begin() + static_cast<std::ptrdiff_t>(at(0, 2)));
        fake.cursor = COORD{6, 2};
    }
};

TEST_F(ConsoleProbe, AConsoleThatInterpretsIsFoundSoAndLeftAsItWas) {
    fake.interprets = true;
    const std::wstring before = fake.cells;
    EXPECT_TRUE(interpretsSequences(fakeCalls, buffer));
    // This sequence only resets the attributes, so a console that interprets it shows no trace and
    // does not move the cursor.
    EXPECT_EQ(fake.written, L"\x1b[0m");
    EXPECT_EQ(fake.cells, before);
    EXPECT_EQ(fake.cursor.X, 6);
    EXPECT_EQ(fake.cursor.Y, 2);
}

// Written as text, the four characters cover "g", "h" and two blanks in columns 6 to 9, and the
// cursor wraps to column 0 of row 3. The probe has to restore both the cells and the position.
TEST_F(ConsoleProbe, AConsoleThatWritesTheSequenceAsTextIsFoundSoAndItsCellsPutBack) {
    const std::wstring before = fake.cells;
    EXPECT_FALSE(interpretsSequences(fakeCalls, buffer));
    EXPECT_EQ(fake.written, L"\x1b[0m");
    EXPECT_EQ(fake.cells, before);
    EXPECT_EQ(fake.cursor.X, 6);
    EXPECT_EQ(fake.cursor.Y, 2);
}

// When the console information cannot be had, the probe must stop before writing, or the sequence
// would end up in whatever the handle is.
TEST_F(ConsoleProbe, NoConsoleIsNoSequencesAndNothingWritten) {
    fake.answers = false;
    EXPECT_FALSE(interpretsSequences(fakeCalls, buffer));
    EXPECT_TRUE(fake.written.empty());
}

std::vector<std::wstring> piecesOf(std::wstring_view text, std::size_t room, PieceColumn cursor = {}) {
    std::vector<std::wstring> pieces;
    for (const auto piece : sequencePieces(text, room, cursor)) pieces.emplace_back(piece);
    return pieces;
}

TEST(SequencePieces, SequencesWhole) {
    struct Case {
        const char* what;
        std::wstring text;
        std::size_t room;
        std::vector<std::wstring> expected;
    };
    const Case cases[] = {
        {"fits in one", L"\x1b[1;1HHello", 20, {L"\x1b[1;1HHello"}},
        {"cut before a sequence, not in it", L"abc\x1b[12;34Hxy", 8, {L"abc", L"\x1b[12;34H", L"xy"}},
        {"text cut at the room", L"abcdefgh", 3, {L"abc", L"def", L"gh"}},
        {"a sequence longer than the room goes whole", L"\x1b[?25lab", 4, {L"\x1b[?25l", L"ab"}},
        {"two-character escapes are whole",
         L"ab\x1b"
         L"7cd",
         3,
         {L"ab",
          L"\x1b"
          L"7c",
          L"d"}},
        {"an escape's intermediate characters are part of it", L"ab\x1b(Bcd", 4, {L"ab", L"\x1b(Bc", L"d"}},
        {"an escape at the very end", L"ab\x1b", 20, {L"ab\x1b"}},
        {"nothing", L"", 20, {}},
    };
    for (const auto& each : cases) EXPECT_EQ(piecesOf(each.text, each.room), each.expected) << each.what;
}

// A carriage return or a line feed would move the console's own cursor: the
// scrolls of a plan (LF on the last row) and the lines at the end of a run on
// a terminal too narrow for the console (CR LF) go as CHA and IND.
// A cursor saved and restored between pieces loses a wrap pending after the
// terminal's last column (tmux's does): the character that fills the last
// column goes with what follows it, so the terminal wraps within a piece.
TEST(SequencePieces, NoPieceEndsOnAPendingWrap) {
    const struct {
        const char* what;
        std::wstring text;
        std::size_t room;
        PieceColumn cursor;
        std::vector<std::wstring> expected;
    } cases[] = {
        {"a row of 10 on a terminal of 10, then more", L"0123456789ab", 5, {10, 1}, {L"01234", L"5678", L"9ab"}},
        {"from column 8 of 10", L"abcdef", 3, {10, 8}, {L"ab", L"cde", L"f"}},
        {"a column move ends the pending wrap", L"01\x1b[Gxyz", 4, {2, 1}, {L"0", L"1\x1b[G", L"xyz"}},
        {"a position's column counts", L"\x1b[3;9Habc", 2, {10, 1}, {L"\x1b[3;9H", L"a", L"bc"}},
        {"nothing to cut when the text ends there", L"89", 3, {10, 9}, {L"89"}},
    };
    for (const auto& each : cases) EXPECT_EQ(piecesOf(each.text, each.room, each.cursor), each.expected) << each.what;
}

TEST(SequencePieces, CarriageReturnsAndLineFeedsGoAsSequences) {
    EXPECT_EQ(keptAsText(L"ab\r\ncd\n\n"),
              L"ab\x1b[G\x1b"
              L"Dcd\x1b"
              L"D\x1b"
              L"D");
    EXPECT_EQ(keptAsText(L"\x1b[2;1Hab"), L"\x1b[2;1Hab");
    // Each is a sequence of its own, never split.
    EXPECT_EQ(piecesOf(keptAsText(L"ab\r\n"), 3), (std::vector<std::wstring>{L"ab", L"\x1b[G",
                                                                             L"\x1b"
                                                                             L"D"}));
}

}  // namespace
}  // namespace flightplan::platform
