// The command line of the built programs: what a user or a script sees.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>

#include "release/project_version.h"
#include "support/error_report.h"
#include "support/program_run.h"
#include "support/temp_folder.h"
#include "support/worked_plans.h"

namespace flightplan {
namespace {

using support::Invocation;
using support::Outcome;

constexpr const char* programs[] = {"flightplan-screen", "flightplan-file"};

// Passes args one by one after the program's path, with no shell between, so a value such as "-5"
// or "" arrives exactly as written.
Outcome run(const std::string& program, std::vector<std::string> args, std::string input = "",
            std::string directory = "") {
    Invocation invocation;
    invocation.workingDirectory = std::move(directory);
    invocation.argv = {support::builtProgram(program)};
    invocation.argv.insert(invocation.argv.end(), args.begin(), args.end());
    invocation.input = std::move(input);
    return support::runProgram(invocation);
}

TEST(ProgramOptions, VersionAndHelpOnStandardOutput) {
    // The copy into a std::string is needed: the entries are plain character pointers, which
    // cannot be joined with +.
    for (const std::string program : programs) {
        const auto version = run(program, {"--version"});
        EXPECT_EQ(version.status, 0) << program;
        EXPECT_EQ(version.out, program + " " + projectVersion() + "\n");
        EXPECT_EQ(version.err, "") << program;

        const auto help = run(program, {"--help"});
        EXPECT_EQ(help.status, 0) << program;
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(help.out.rfind("Usage: " + program + " [", 0), 0u) << help.out;
        // The seven blanks are as wide as "Usage: ", which puts the second form right under the
        // first.
        EXPECT_NE(help.out.find("\n       " + program + " -h | --help | --version\n"), std::string::npos) << help.out;
        for (const char* topic : {"FLIGHTPLAN_TONE", "CGASNOWCHK", "Exit status"})
            EXPECT_NE(help.out.find(topic), std::string::npos) << program << ": " << topic;
        EXPECT_EQ(help.err, "") << program;

        const auto shortHelp = run(program, {"-h"});
        EXPECT_EQ(shortHelp.status, 0) << program;
        EXPECT_EQ(shortHelp.out, help.out) << program;
    }
}

TEST(ProgramOptions, OtherArgumentsAreRefusedWithStatus2) {
    // The cases are unknown options, a stray word, help with something after it, the code given
    // twice in two spellings, and an option without its value.
    const std::vector<std::vector<std::string>> refused = {{"-x"},          {"--verbose"}, {"plan.txt"},
                                                           {"--help", "x"}, {"-h", "x"},   {"--code", "1", "-c2"},
                                                           {"--count"}};
    support::TempFolder directory;
    for (const std::string program : programs) {
        for (const auto& args : refused) {
            // The dialogue must not run: a plan's answers are offered and ignored.
            const auto outcome = run(program, args, "plan.txt\n1234\n5\n", directory.path().string());
            EXPECT_EQ(outcome.status, 2) << program << " " << args.front();
            EXPECT_EQ(outcome.out, "") << program << " " << args.front();
            EXPECT_NE(outcome.err.find("Try '" + program + " --help'"), std::string::npos) << outcome.err;
        }
    }
    // One look after all runs is enough, since they share the folder: had any run of
    // flightplan-file reached its questions, the first answer would have created this file.
    EXPECT_FALSE(std::filesystem::exists(directory.path() / "plan.txt"));
}

// The answer that standard output does not take: status 1 and the system's
// words for why, as the final screen's path gives them.
TEST(ProgramOptions, AnswerThatCannotBeWrittenIsAFailure) {
    const struct {
        bool closed;
        std::string why;
    } outputs[] = {{false, "No space left on device"}, {true, "Bad file descriptor"}};
    for (const std::string program : programs) {
        for (const char* option : {"--help", "--version"}) {
            for (const auto& output : outputs) {
                Invocation invocation;
                invocation.argv = {support::builtProgram(program), option};
                invocation.stdoutPath = output.closed ? "" : "/dev/full";
                invocation.noStandardOutput = output.closed;
                const auto outcome = support::runProgram(invocation);
                EXPECT_EQ(outcome.status, 1) << program << " " << option;
                EXPECT_EQ(outcome.err, program + ": write error: " + output.why + "\n") << option;
            }
        }
    }
}

// The manual page's statuses, each named in --help's paragraph on them.
TEST(ProgramOptions, HelpNamesEveryExitStatusOfTheManualPage) {
    for (const std::string program : programs) {
        const std::string page =
            support::contentsOf(std::filesystem::path(FLIGHTPLAN_SOURCE_DIR) / "docs/man" / (program + ".1"));
        const auto section = page.find(".SH EXIT STATUS\n");
        ASSERT_NE(section, std::string::npos) << program;
        const std::string statuses = page.substr(section, page.find("\n.SH ", section + 1) - section);
        const std::string help = run(program, {"--help"}).out;
        const auto paragraph = help.find("Exit status:");
        ASSERT_NE(paragraph, std::string::npos) << help;
        std::string said = help.substr(paragraph, help.find("\n\n", paragraph) - paragraph);
        for (char& c : said)
            if (c == '\n') c = ' ';
        const std::regex status("\n\\.B ([0-9]+)\n");
        int named = 0;
        for (auto it = std::sregex_iterator(statuses.begin(), statuses.end(), status); it != std::sregex_iterator();
             ++it, ++named) {
            const std::regex word("(^|[^0-9])" + (*it)[1].str() + "([^0-9]|$)");
            EXPECT_TRUE(std::regex_search(said, word)) << program << ": status " << (*it)[1] << " in " << said;
        }
        EXPECT_GE(named, 3) << statuses;
    }
}

TEST(ProgramOptions, AFinalScreenThatCannotBeWrittenIsAFailure) {
    // The status is 1 when the failed write is the only error. In the last row the run has already
    // ended with code 6, which must not be replaced by 1, though the write error is still
    // reported.
    const struct {
        std::string program;
        std::string input;
        int status;
    } runs[] = {
        {"flightplan-screen", "1234\n5\n", 1},
        {"flightplan-file", "NULL:\n1234\n5\n", 1},
        {"flightplan-screen", "1234\n1E39\n", 6},  // the report's code stays the status
    };
    // The loop variable hides the run function, which has no way to redirect output anyway, so the
    // invocation is filled in here.
    for (const auto& run : runs) {
        // A full device and a closed standard output fail in different ways; both must lead to the
        // same status and message.
        for (const bool closed : {false, true}) {
            SCOPED_TRACE(run.program + " " + run.input + (closed ? " stdout closed" : " stdout full"));
            Invocation invocation;
            invocation.argv = {support::builtProgram(run.program)};
            invocation.input = run.input;
            invocation.stdoutPath = closed ? "" : "/dev/full";
            invocation.noStandardOutput = closed;
            const auto outcome = support::runProgram(invocation);
            EXPECT_EQ(outcome.status, run.status);
            // The last line; a run-time error's report line may stand before it.
            const auto last = outcome.err.rfind('\n', outcome.err.size() - 2);
            // For "a\nb\n" the search starts at 2, before the final line end, finds 1 and leaves
            // "b\n". When there is just one line it finds npos and the whole text is taken.
            const std::string lastLine = outcome.err.substr(last == std::string::npos ? 0 : last + 1);
            // Only the start is compared, so the system's reason after the colon may vary.
            EXPECT_EQ(lastLine.rfind(run.program + ": write error: ", 0), 0u) << outcome.err;
        }
    }
}

// Each answer given is typed into its question; the others come from
// standard input, line by line, as without options; an out-of-range code is
// asked again and answered from there.
TEST(ProgramOptions, AnswersOnTheCommandLine) {
    // The first three rows spell the same answers as separate words, joined to a short option, and
    // with = plus a closing "--". The next two leave one answer to the input. In the last, 99999
    // is refused and 1234 is read instead, while the count still comes from its option.
    const struct {
        std::vector<std::string> args;
        std::string input;
    } cases[] = {
        {{"--code", "1234", "--count", "5"}, ""},
        {{"-c1234", "-n5"}, ""},
        {{"--code=1234", "-n", "5", "--"}, ""},
        {{"-c", "1234"}, "5\n"},
        {{"--count", "5"}, "1234\n"},
        {{"-c", "99999", "-n", "5"}, "1234\n"},
    };
    const std::string plan = support::planScreenText(support::code1234count5);
    for (const auto& c : cases) {
        const auto outcome = run("flightplan-screen", c.args, c.input);
        // The trace covers only the checks after it, and names the first and last argument to tell
        // the rows apart.
        SCOPED_TRACE(c.args.front() + " " + c.args.back());
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.out, plan);
    }
    // "-5" looks like an option but must be taken as the value of -c. Only the code line is
    // checked here.
    const auto negative = run("flightplan-screen", {"-c", "-5", "--count", "0"});
    EXPECT_NE(negative.out.find("The Generation Code for this Plan is: -5\n"), std::string::npos) << negative.out;

    support::TempFolder directory;
    // All three questions have their answer in an option, so the empty input must be enough.
    const auto file =
        run("flightplan-file", {"--file", "plan.txt", "--code", "1234", "--count", "5"}, "", directory.path().string());
    EXPECT_EQ(file.status, 0) << file.err;
    EXPECT_EQ(support::contentsOf(directory.path() / "plan.txt"), support::planFileBytes(support::code1234count5));
    // Here only the name is an option and the rest is typed. A second file name keeps the plan
    // saved above from satisfying the check.
    const auto named = run("flightplan-file", {"-f", "other.txt"}, "1234\n5\n", directory.path().string());
    EXPECT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(support::contentsOf(directory.path() / "other.txt"), support::planFileBytes(support::code1234count5));
}

// A name given with -f is the file's exact name, byte for byte: nothing of the
// typed line's rules (a comma or a closing quote ends a field, leading blanks
// are skipped, 255 bytes are kept, a tab is a glyph, a CR is Enter). The
// dialogue shows it as if typed, and the saved line names it.
TEST(ProgramOptions, AGivenFileNameIsTheExactName) {
    const std::string longest = "sub/" + std::string(251, 'n');  // 255 characters
    const std::string names[] = {
        "plan,v2.txt",      " lead.txt",     "trail.txt ",   "\"quoted\".txt",
        "a \"b,c\"",        "tab\there.txt", "cr\rhere.txt", "\xCE\xA9\xCF\x80.txt",
        "\xE5\x90\x8D.txt", "plan\xFF.txt",  longest,
    };
    // The console shows code page 437: a control byte as its glyph, a
    // character without one as "?".
    const std::map<std::string, std::string> shown = {
        {"tab\there.txt", "tab\xE2\x97\x8Bhere.txt"},
        {"cr\rhere.txt", "cr\xE2\x99\xAAhere.txt"},
        {"\xE5\x90\x8D.txt", "?.txt"},
        {"plan\xFF.txt", "plan?.txt"},
        {"trail.txt ", "trail.txt"},  // the screen's trailing blanks are not kept
    };
    const std::string plan = support::planFileBytes(support::code19count6);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        support::TempFolder directory;
        std::filesystem::create_directory(directory.path() / "sub");
        Invocation invocation;
        invocation.argv = {support::builtProgram("flightplan-file"), "-f", name, "-c", "19", "-n", "6"};
        invocation.environment = {{"LC_ALL", "C"}};
        invocation.workingDirectory = directory.path().string();
        const auto outcome = support::runProgram(invocation);
        EXPECT_EQ(outcome.status, 0) << outcome.out;
        EXPECT_EQ(support::contentsOf(directory.path() / name), plan);
        std::size_t entries = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(directory.path()))
            entries += entry.is_regular_file() ? 1u : 0u;
        EXPECT_EQ(entries, 1u) << "one file, under the name given";
        const std::string seen = shown.count(name) ? shown.at(name) : name;
        if (name != longest) {
            EXPECT_NE(outcome.out.find("\nEnter Filename: ? " + seen + "\n"), std::string::npos) << outcome.out;
            EXPECT_NE(outcome.out.find("Saved under: " + seen + "\n"), std::string::npos) << outcome.out;
        }
    }
}

// A given name the file system is not to see is refused as a typed one is,
// with error 64, before anything is written; a longer one than a typed line
// holds is refused, not cut.
TEST(ProgramOptions, AGivenFileNameIsRefusedWhole) {
    const std::string names[] = {"", "sub/" + std::string(252, 'n'), "plan?.txt", "*.txt"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        support::TempFolder directory;
        std::filesystem::create_directory(directory.path() / "sub");
        const auto outcome =
            run("flightplan-file", {"--file=" + name, "-c", "19", "-n", "6"}, "", directory.path().string());
        EXPECT_EQ(outcome.status, 64) << outcome.out;
        EXPECT_TRUE(support::reportsError(outcome.out, 64)) << outcome.out;
        EXPECT_TRUE(std::filesystem::is_empty(directory.path() / "sub"));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.path()), {}), 1);
    }
}

// A device name given is the device: "CONS:" in any case, and a serial
// port's options after the colon, commas and all (tests/serial).
TEST(ProgramOptions, AGivenDeviceNameIsTheDevice) {
    for (const char* name : {"CONS:", "cons:"}) {
        const auto outcome = run("flightplan-file", {"-f", name, "-c", "19", "-n", "6"});
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.out, support::planFileBytes(support::code19count6));
    }
}

TEST(ProgramOptions, NoArgumentRunsTheDialogue) {
    // Guards the plain case: with no options, both answers come from standard input and the screen
    // is the same as with them.
    const auto outcome = run("flightplan-screen", {}, support::answers(support::code1234count5));
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, support::planScreenText(support::code1234count5));
}

}  // namespace
}  // namespace flightplan
