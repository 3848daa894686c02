#include "terminal/key_decoder.h"

#include "terminal/cp437.h"
#include "terminal/key_loop.h"
#include "platform/signals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <string>
#include <vector>

namespace flightplan::terminal {
namespace {

using Mode = KeyDecoder::Mode;

Key ch(std::uint8_t code) { return {KeyKind::character, code}; }
const Key enter{KeyKind::enter};
const Key backspace{KeyKind::backspace};
const Key left{KeyKind::left};
const Key escape{KeyKind::escape};
const Key none = ch(0);

std::vector<Key> decode(Mode mode, const std::vector<std::string>& reads, bool flushEach = false) {
    KeyDecoder decoder(mode);
    std::vector<Key> keys;
    for (const auto& bytes : reads) {
        decoder.feed(bytes);
        if (flushEach) decoder.flush();
        while (auto key = decoder.take()) keys.push_back(*key);
    }
    decoder.flush();
    while (auto key = decoder.take()) keys.push_back(*key);
    return keys;
}

std::string show(const std::vector<Key>& keys) {
    std::string text;
    for (const auto& k : keys) text += std::to_string(static_cast<int>(k.kind)) + ":" + std::to_string(k.code) + " ";
    return text;
}

struct Case {
    const char* name;
    Mode mode;
    std::vector<std::string> reads;
    std::vector<Key> keys;
};

TEST(KeyDecoder, Table) {
    const Case cases[] = {
        {"letters and digits", Mode::terminal, {"a1-."}, {ch('a'), ch('1'), ch('-'), ch('.')}},
        {"CR is Enter", Mode::terminal, {"\r"}, {enter}},
        {"LF on a terminal is a character", Mode::terminal, {"\n"}, {ch(0x0A)}},
        {"DEL and BS are Backspace", Mode::terminal, {"\x7f\x08"}, {backspace, backspace}},
        {"Left arrow", Mode::terminal, {"\x1b[D", "\x1bOD"}, {left, left}},
        {"other arrows", Mode::terminal, {"\x1b[A\x1b[B\x1b[C\x1bOA"}, {none, none, none, none}},
        {"Ctrl+Left is not Left", Mode::terminal, {"\x1b[1;5D"}, {none}},
        {"a bracketed paste is its text",
         Mode::terminal,
         {"\x1b[200~12\r", "3\x1b[201~"},
         {ch('1'), ch('2'), enter, ch('3')}},
        {"the paste marks split across reads", Mode::terminal, {"\x1b[20", "0~9\x1b[2", "01~"}, {ch('9')}},
        {"other numbered keys stay keys", Mode::terminal, {"\x1b[20~\x1b[2000~\x1b[1;200~"}, {none, none, none}},
        {"Home End Insert Delete PageUp",
         Mode::terminal,
         {"\x1b[H\x1b[F\x1b[2~\x1b[3~\x1b[5~"},
         {none, none, none, none, none}},
        {"function keys", Mode::terminal, {"\x1bOP\x1b[15~\x1b[24~\x1b[[A"}, {none, none, none, none}},
        {"Alt+x is one key", Mode::terminal, {"\x1bx7"}, {none, ch('7')}},
        {"Alt+é is one key", Mode::terminal, {"\x1b\xc3\xa9z"}, {none, ch('z')}},
        {"lone Esc", Mode::terminal, {"ab\x1b"}, {ch('a'), ch('b'), escape}},
        {"Esc Esc", Mode::terminal, {"\x1b\x1b"}, {escape, escape}},
        {"sequence split across reads", Mode::terminal, {"\x1b", "[", "D", "\x1b[2", "~"}, {left, none}},
        {"UTF-8 to code page 437",
         Mode::terminal,
         {"\xc3\xa9\xc2\xb0\xe2\x95\x94\xe2\x98\xba"},
         {ch(0x82), ch(0xF8), ch(0xC9), ch(0x01)}},
        {"UTF-8 split across reads", Mode::terminal, {"\xe2", "\x95", "\x94"}, {ch(0xC9)}},
        {"UTF-8 without a glyph", Mode::terminal, {"\xe2\x82\xac\xf0\x9f\x98\x80"}, {none, none}},
        // The replacement, as a charset conversion gives: one key without a
        // character for each sequence, never a glyph for each byte.
        {"bytes that are no UTF-8 are one key each", Mode::terminal, {"\xff\x80\xc3x"}, {none, none, none, ch('x')}},
        {"overlong encoding is one key", Mode::terminal, {"\xe0\x80\xafx"}, {none, ch('x')}},
        {"surrogate is one key", Mode::terminal, {"\xed\xa0\x80"}, {none}},
        {"character cut by Enter", Mode::terminal, {"s\xc3", "\r"}, {ch('s'), none, enter}},
        {"character cut by the end of a pipe", Mode::stream, {"\xe2\x95"}, {none}},
        {"Alt with a cut character is one key", Mode::terminal, {"\x1b\xc3z"}, {none, ch('z')}},
        {"controls are characters",
         Mode::terminal,
         {std::string("\x09\x1a\x1c\x00", 4)},
         {ch(0x09), ch(0x1A), ch(0x1C), ch(0)}},
        {"sequence cut by a control byte", Mode::terminal, {"\x1b[1\r"}, {none, enter}},
        {"a sequence ends at @ too (rxvt's Ctrl+Shift keys)", Mode::terminal, {"\x1b[2@"}, {none}},
        {"Esc [ then Backspace keeps the Backspace", Mode::terminal, {"\x1b[\x7f"}, {none, backspace}},
        {"Alt+x then stray continuation bytes, each no character",
         Mode::terminal,
         {"\x1bx\x80\x80\x80\x80\x80\x80"},
         {none, none, none, none, none, none, none}},
        {"pipe: LF, CR and CR LF end lines",
         Mode::stream,
         {"1\n2\r3\r\n4\r", "\n5"},
         {ch('1'), enter, ch('2'), enter, ch('3'), enter, ch('4'), enter, ch('5')}},
        {"pipe: LF LF is two lines", Mode::stream, {"\n\n"}, {enter, enter}},
        {"pipe: LF CR is two lines", Mode::stream, {"\n\r"}, {enter, enter}},
        {"pipe: same keys otherwise", Mode::stream, {"\x7f\x1b[D\x1b"}, {backspace, left, escape}},
    };
    for (const auto& c : cases) EXPECT_EQ(show(decode(c.mode, c.reads)), show(c.keys)) << c.name;
}

TEST(KeyDecoder, TimeoutCompletesWhatIsOpen) {
    // An Esc and then a '[' that came too late is Esc, then '['.
    EXPECT_EQ(show(decode(Mode::terminal, {"\x1b", "[D"}, true)), show({escape, ch('['), ch('D')}));
    KeyDecoder decoder(Mode::terminal);
    decoder.feed("\x1b");
    EXPECT_TRUE(decoder.incomplete());
    EXPECT_FALSE(decoder.take().has_value());
    decoder.feed("[");
    EXPECT_TRUE(decoder.incomplete());
    decoder.feed("D");
    EXPECT_FALSE(decoder.incomplete());
    EXPECT_EQ(decoder.take(), left);
}

// Only an escape waits with a time limit: part of a UTF-8 character waits for
// its remaining bytes however late they come.
TEST(KeyDecoder, OnlyAnEscapeIsOpenAgainstTheClock) {
    KeyDecoder decoder(Mode::terminal);
    decoder.feed("\x1b");
    EXPECT_TRUE(decoder.escapeOpen());
    decoder.feed("[1;");
    EXPECT_TRUE(decoder.escapeOpen());
    decoder.feed("5D\xc3");
    EXPECT_TRUE(decoder.incomplete());
    EXPECT_FALSE(decoder.escapeOpen());
    decoder.feed("\x1b\xe2\x95");  // Alt with a character
    EXPECT_FALSE(decoder.escapeOpen());
}

// Alt with a key is complete at its second byte: it does not wait for the
// time-out that ends a lone Esc.
TEST(KeyDecoder, AltKeysComeOutAtOnce) {
    for (const std::string bytes : {"\x1bx", "\x1b-", "\x1b\xc3\xa9"}) {
        KeyDecoder decoder(Mode::terminal);
        decoder.feed(bytes);
        EXPECT_FALSE(decoder.incomplete()) << show(decode(Mode::terminal, {bytes}));
        EXPECT_EQ(decoder.take(), none);
        EXPECT_FALSE(decoder.take().has_value());
    }
}

TEST(Cp437, EveryGlyphMapsBackToItsByte) {
    for (int byte = 1; byte < 256; ++byte) {
        std::string utf8;
        appendGlyph(utf8, static_cast<std::uint8_t>(byte));
        const auto keys = decode(Mode::terminal, {utf8});

        if (byte < 0x20 || byte == 0x7F) {
            // The glyphs of control codes (☺, ◘, ♪ ...) type as those codes.
            ASSERT_EQ(keys.size(), 1u) << byte;
            EXPECT_EQ(keys[0], ch(static_cast<std::uint8_t>(byte))) << byte;
        } else {
            EXPECT_EQ(show(keys), show({ch(static_cast<std::uint8_t>(byte))})) << byte;
        }
    }
}


// The port's wait, scripted: each wait gives the next step and notes the
// limit it was asked to keep. A wait past the script fails the test.
struct ScriptedBytes {
    struct Step {
        BytesRead::Outcome outcome;
        std::string bytes;
    };
    explicit ScriptedBytes(std::vector<Step> script) : steps(std::move(script)) {}

    std::vector<Step> steps;
    std::vector<std::optional<std::chrono::milliseconds>> limits;
    std::size_t next = 0;

    ByteWait wait() {
        return [this](std::optional<std::chrono::milliseconds> limit) {
            limits.push_back(limit);
            if (next == steps.size()) {
                ADD_FAILURE() << "waited after the script";
                return BytesRead{BytesRead::Outcome::ended, {}};
            }
            const Step& step = steps[next++];
            return BytesRead{step.outcome, step.bytes};
        };
    }
};

using Outcome = BytesRead::Outcome;
using std::chrono::milliseconds;
constexpr std::optional<milliseconds> noLimit;

std::vector<Key> keysOf(KeyLoop& loop, std::size_t count) {
    std::vector<Key> keys;
    for (std::size_t i = 0; i < count; ++i) keys.push_back(loop.nextKey());
    return keys;
}

// Only an open escape waits against the clock, 30 ms, and a wait that ran
// out takes it as it stands; a wait woken by something else (a signal, a
// read that gave nothing) leaves it open.
TEST(KeyLoop, AnOpenEscapeWaitsThirtyMillisecondsForItsRest) {
    ScriptedBytes bytes{{{Outcome::bytes, "a\x1b"},
                         {Outcome::timedOut, ""},
                         {Outcome::bytes, "\x1b"},
                         {Outcome::bytes, ""},
                         {Outcome::bytes, "[D\xc3"},
                         {Outcome::bytes, "\xa9"}}};
    KeyLoop loop(KeyDecoder::Mode::terminal, bytes.wait());
    EXPECT_EQ(show(keysOf(loop, 4)), show({ch('a'), escape, left, ch(0x82)}));
    const std::vector<std::optional<milliseconds>> limits{noLimit,          milliseconds{30}, noLimit,
                                                          milliseconds{30}, milliseconds{30}, noLimit};
    EXPECT_EQ(bytes.limits, limits);
}

// At the end what is open comes out as it stands, the bytes that came with
// the end first, and then every key is Enter without another wait.
TEST(KeyLoop, TheEndFlushesWhatIsOpenThenEveryKeyIsEnter) {
    const struct {
        const char* name;
        std::vector<ScriptedBytes::Step> steps;
        std::vector<Key> keys;
    } cases[] = {
        {"an escape cut by the end", {{Outcome::bytes, "7\x1b["}, {Outcome::ended, ""}}, {ch('7'), none, enter, enter}},
        {"a lone Esc at the end", {{Outcome::ended, "\x1b"}}, {escape, enter, enter}},
        {"bytes with the end", {{Outcome::ended, "ab"}}, {ch('a'), ch('b'), enter, enter}},
        {"the end with nothing", {{Outcome::ended, ""}}, {enter, enter, enter}},
    };
    for (const auto& c : cases) {
        ScriptedBytes bytes{c.steps};
        KeyLoop loop(KeyDecoder::Mode::stream, bytes.wait());
        EXPECT_EQ(show(keysOf(loop, c.keys.size())), show(c.keys)) << c.name;
        EXPECT_TRUE(loop.ended()) << c.name;
        EXPECT_EQ(bytes.next, c.steps.size()) << c.name;
    }
}

// Input that never pauses never meets a failed wait: the request to end the
// run is looked at for every key, decoded ones waiting or not.
TEST(KeyLoop, ASignalEndsTheRunWhileKeysStillWait) {
    platform::installSignalHandlers();
    ScriptedBytes bytes{{{Outcome::bytes, "xyz"}}};
    KeyLoop loop(KeyDecoder::Mode::stream, bytes.wait());
    EXPECT_EQ(loop.nextKey(), ch('x'));
    std::raise(SIGTERM);
    EXPECT_THROW(loop.nextKey(), platform::Interrupted);
    platform::clearTermination();
    EXPECT_EQ(loop.nextKey(), ch('y'));
}

}  // namespace
}  // namespace flightplan::terminal
