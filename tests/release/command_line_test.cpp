/*
 * Drives handleCommandLine in process with made-up argument lists and checks its three results:
 * the optional status, the answers it fills in, and the bytes it writes to two descriptors. An
 * absent status means the dialogue should go on, while a present one is the exit status to end
 * with. The call helper builds the argument vector, points both outputs at temporary files and
 * reads them back through contents, which also closes them. The tests then compare whole texts or
 * searched fragments for the file and screen programs.
 */
#include "programs/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/descriptor.h"
#include "programs/help_texts.h"

namespace flightplan {
namespace {

struct Captured {
    std::optional<int> status;
    Answers answers;
    std::string out;
    std::string err;
};

// Takes over the stream: it is read from the start and closed, so the caller must not use it
// again. The rewind is needed because the writes left the shared file offset at the end of the
// output.
std::string contents(std::FILE* stream) {
    std::string text;
    std::rewind(stream);
    char buffer[4096];
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, stream)) text.append(buffer, got);
    std::fclose(stream);
    return text;
}

// Any name other than "flightplan-file" gets the screen program's help text, and call chooses its
// Asks value by the same test, so the two must change together.
Program named(std::string_view name) { return {name, name == "flightplan-file" ? help::file : help::screen, {}, {}}; }

// The default for out is evaluated anew on each call, so every call without its own stream gets a
// fresh temporary file. The arguments come by value because argv needs writable characters that
// live until the handler returns.
Captured call(std::string_view program, std::vector<std::string> args, std::FILE* out = std::tmpfile()) {
    // The complaints expected below start with the Program's name although the first argument is
    // "prog", which shows that the name is not taken from argv.
    std::vector<char*> argv{const_cast<char*>("prog")};
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::FILE* err = std::tmpfile();
    Captured captured;
    const Asks asks = program == "flightplan-file" ? Asks::fileNameFirst : Asks::planOnly;
    // The count leaves out the closing null pointer: for one argument "-h" the vector holds
    // "prog", "-h" and null, so its size is 3 and the count passed is 2.
    captured.status =
        handleCommandLine(named(program), asks, "9.8.7", static_cast<int>(argv.size() - 1), argv.data(),
                          captured.answers, platform::handleOf(fileno(out)), platform::handleOf(fileno(err)));
    captured.out = contents(out);
    captured.err = contents(err);
    return captured;
}

// Both the start of the help text and the middle of each refusal are compared with this, so a
// change to the usage lines of flightplan-file must be repeated here.
const std::string fileUsage =
    "Usage: flightplan-file [-f NAME] [-c CODE] [-n COUNT]\n"
    "       flightplan-file -h | --help | --version\n";

TEST(CommandLine, NoArgumentsRunsTheDialogue) {
    const auto result = call("flightplan-screen", {});
    EXPECT_FALSE(result.status.has_value());
    EXPECT_FALSE(result.answers.code || result.answers.count || result.answers.file);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
}

// GNU's conventions: a value after "=", attached to its letter or in the next
// argument, whatever that starts with; long names may be shortened while
// they stay unambiguous.
TEST(CommandLine, AnswersInEveryForm) {
    using Given = std::optional<std::string>;
    // An absent answer differs from an empty one: "--code=" must give an empty code while file and
    // count stay absent. "--cod" is long enough to tell code from count, and the "--" after "--fi"
    // is that option's value, not the end of the options.
    const struct {
        std::vector<std::string> args;
        Given file, code, count;
    } cases[] = {
        {{"--file", "plan.txt", "--code", "1234", "--count", "12"}, "plan.txt", "1234", "12"},
        {{"--file=plan.txt", "--code=1234", "--count=12"}, "plan.txt", "1234", "12"},
        {{"-fplan.txt", "-c1234", "-n12"}, "plan.txt", "1234", "12"},
        {{"-f", "plan.txt", "-c", "1234", "-n", "12"}, "plan.txt", "1234", "12"},
        {{"-c", "-5"}, {}, "-5", {}},
        {{"--code", "-5"}, {}, "-5", {}},
        {{"--code=-5", "--"}, {}, "-5", {}},
        {{"--cod", "7", "--cou", "3", "--fi", "--"}, "--", "7", "3"},
        {{"-n", "--code"}, {}, {}, "--code"},
        {{"--code="}, {}, "", {}},
        {{"-f", "a b,\"c\""}, "a b,\"c\"", {}, {}},
    };
    for (const auto& c : cases) {
        const auto result = call("flightplan-file", c.args);
        const std::string label = c.args.front() + " " + c.args.back();
        EXPECT_FALSE(result.status.has_value()) << label << result.err;
        EXPECT_EQ(result.answers.file, c.file) << label;
        EXPECT_EQ(result.answers.code, c.code) << label;
        EXPECT_EQ(result.answers.count, c.count) << label;
        EXPECT_EQ(result.err, "") << label;
    }
}

TEST(CommandLine, HelpVersionAndRefusals) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;  // expected start of standard output
        std::string err;  // expected first line of standard error
    };
    // The whole line is checked before help is given, so "--help x" is refused while "-c 5 --help"
    // succeeds. Short and long spellings count as one option, and the complaint names the later
    // one: "-n1 --count 2" blames '--count'. A backslash is escaped too, as \x5C, so that a typed
    // one cannot be confused with an escape.
    const Case cases[] = {
        {{"--version"}, 0, "flightplan-file 9.8.7\n", ""},
        {{"--help"}, 0, fileUsage + "\n", ""},
        {{"-h"}, 0, fileUsage + "\n", ""},
        {{"--he"}, 0, fileUsage + "\n", ""},
        {{"-c", "5", "--help"}, 0, fileUsage + "\n", ""},
        {{"-H"}, 2, "", "flightplan-file: invalid option -- 'H'\n"},
        {{"--HELP"}, 2, "", "flightplan-file: unrecognized option '--HELP'\n"},
        {{"--help=x"}, 2, "", "flightplan-file: option '--help' doesn't allow an argument\n"},
        {{""}, 2, "", "flightplan-file: unexpected argument ''\n"},
        {{"plan.txt"}, 2, "", "flightplan-file: unexpected argument 'plan.txt'\n"},
        {{"--help", "x"}, 2, "", "flightplan-file: unexpected argument 'x'\n"},
        {{"--", "-c5"}, 2, "", "flightplan-file: unexpected argument '-c5'\n"},
        {{"--code", "1", "--code=2"}, 2, "", "flightplan-file: option '--code' given twice\n"},
        {{"-n1", "--count", "2"}, 2, "", "flightplan-file: option '--count' given twice\n"},
        {{"-f", "a", "-fb"}, 2, "", "flightplan-file: option '-f' given twice\n"},
        {{"--code"}, 2, "", "flightplan-file: option '--code' requires an argument\n"},
        {{"-n"}, 2, "", "flightplan-file: option requires an argument -- 'n'\n"},
        {{"--co", "5"}, 2, "", "flightplan-file: option '--co' is ambiguous; possibilities: '--code' '--count'\n"},
        // An option is reported as it was given, its value included.
        {{"--=5"}, 2, "", "flightplan-file: unrecognized option '--=5'\n"},
        {{"--colour=5"}, 2, "", "flightplan-file: unrecognized option '--colour=5'\n"},
        {{"--co=5"}, 2, "", "flightplan-file: option '--co=5' is ambiguous; possibilities: '--code' '--count'\n"},
        {{"-x"}, 2, "", "flightplan-file: invalid option -- 'x'\n"},
        // Control bytes never reach the user's terminal as they are.
        {{"\x1b[2J\\\xc3\xa9"}, 2, "", "flightplan-file: unexpected argument '\\x1B[2J\\x5C\\xC3\\xA9'\n"},
    };
    for (const auto& c : cases) {
        const auto result = call("flightplan-file", c.args);
        const std::string label = c.args.front();
        // The status is dereferenced next, so a missing one has to end the test here.
        ASSERT_TRUE(result.status.has_value()) << label;
        EXPECT_EQ(*result.status, c.status) << label;
        // Only the beginning is compared, since the help text goes on after the usage. With an
        // empty expectation this compares nothing, which is why the branch below asks for the
        // whole output to be empty.
        EXPECT_EQ(result.out.substr(0, c.out.size()), c.out) << label;
        if (c.out.empty()) {
            EXPECT_EQ(result.out, "") << label;
            // The complaint, the usage, and where to read more.
            EXPECT_EQ(result.err, c.err + fileUsage + "Try 'flightplan-file --help' for more information.\n") << label;
        } else {
            EXPECT_EQ(result.err, "") << label;
        }
    }
}

TEST(CommandLine, TheScreenProgramTakesNoFileName) {
    for (const char* option : {"--file=plan.txt", "-fplan.txt"}) {
        const auto result = call("flightplan-screen", {option});
        ASSERT_TRUE(result.status.has_value()) << option;
        EXPECT_EQ(*result.status, 2) << option;
        // Position 0 means that the complaint begins with the program's own name.
        EXPECT_EQ(result.err.find("flightplan-screen: "), 0u) << result.err;
        EXPECT_NE(result.err.find("Usage: flightplan-screen [-c CODE] [-n COUNT]\n"), std::string::npos) << result.err;
    }
}

TEST(CommandLine, HelpTellsWhatEachProgramNeeds) {
    const auto screen = call("flightplan-screen", {"--help"}).out;
    const auto file = call("flightplan-file", {"--help"}).out;
    for (const char* common : {"FLIGHTPLAN_TONE", "87 ", "CGASNOWCHK", "Exit status", "-32768 to 32767"}) {
        EXPECT_NE(screen.find(common), std::string::npos) << common;
        EXPECT_NE(file.find(common), std::string::npos) << common;
    }
    for (const char* device :
         {"CONS:", "SCRN:", "NULL:", "KYBD:", "LPT1:", "COM1:", "FLIGHTPLAN_LPT", "FLIGHTPLAN_COM", "|lp"})
        EXPECT_NE(file.find(device), std::string::npos) << device;
    // The printer setting belongs to the file program's help alone, so the screen program's text
    // must not mention it.
    EXPECT_EQ(screen.find("FLIGHTPLAN_LPT"), std::string::npos);
    for (const auto& text : {screen, file}) {
        std::size_t start = 0;
        // Each turn measures one line without its line end, in bytes: for "ab\ncd\n" start goes 0,
        // 3, 6 and the lengths are 2 and 2. The assertion on end also keeps the loop finite,
        // because npos + 1 wraps to 0 and would start the text over.
        while (start < text.size()) {
            const std::size_t end = text.find('\n', start);
            ASSERT_NE(end, std::string::npos) << "help must end with a line end";
            EXPECT_LE(end - start, 79u) << text.substr(start, end - start);
            start = end + 1;
        }
    }
}

TEST(CommandLine, WriteFailureIsNotSuccess) {
    // Linux opens /dev/full normally and fails each write with ENOSPC, so the error appears only
    // when the help is written. The stream is closed inside call; reading it back there yields
    // nothing, as it is open for writing only.
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    const auto result = call("flightplan-screen", {"--help"}, full);
    ASSERT_TRUE(result.status.has_value());
    EXPECT_EQ(*result.status, 1);
    EXPECT_EQ(result.err, "flightplan-screen: write error: No space left on device\n");
}

}  // namespace
}  // namespace flightplan
