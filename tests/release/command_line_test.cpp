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
    std::string out;
    std::string err;
};

std::string contents(std::FILE* stream) {
    std::string text;
    std::rewind(stream);
    char buffer[4096];
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, stream)) text.append(buffer, got);
    std::fclose(stream);
    return text;
}

Program named(std::string_view name) { return {name, name == "flightplan-file" ? help::file : help::screen, {}, {}}; }

Captured call(std::string_view program, std::vector<std::string> args, std::FILE* out = std::tmpfile()) {
    std::vector<char*> argv{const_cast<char*>("prog")};
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::FILE* err = std::tmpfile();
    Captured captured;
    captured.status = handleCommandLine(named(program), "9.8.7", static_cast<int>(argv.size() - 1), argv.data(),
                                        platform::handleOf(fileno(out)), platform::handleOf(fileno(err)));
    captured.out = contents(out);
    captured.err = contents(err);
    return captured;
}

TEST(CommandLine, NoArgumentsRunsTheDialogue) {
    const auto result = call("flightplan-screen", {});
    EXPECT_FALSE(result.status.has_value());
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
}

TEST(CommandLine, AnswersAndRefusals) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;  // expected start of standard output
        std::string err;  // expected standard error
    };
    const std::string pointer = "Try 'flightplan-file --help' for more information.\n";
    const Case cases[] = {
        {{"--version"}, 0, "flightplan-file 9.8.7\n", ""},
        {{"--help"}, 0, "Usage: flightplan-file [-h | --help | --version]\n\n", ""},
        {{"-h"}, 0, "Usage: flightplan-file [-h | --help | --version]\n\n", ""},
        {{"-H"}, 2, "", "flightplan-file: unknown argument '-H'\n" + pointer},
        {{"--HELP"}, 2, "", "flightplan-file: unknown argument '--HELP'\n" + pointer},
        {{""}, 2, "", "flightplan-file: unknown argument ''\n" + pointer},
        {{"plan.txt"}, 2, "", "flightplan-file: unknown argument 'plan.txt'\n" + pointer},
        {{"--help", "--version"}, 2, "", "flightplan-file: unexpected argument '--version'\n" + pointer},
        {{"x", "--help"}, 2, "", "flightplan-file: unknown argument 'x'\n" + pointer},
        // Control bytes never reach the user's terminal as they are.
        {{"\x1b[2J\\\xc3\xa9"}, 2, "", "flightplan-file: unknown argument '\\x1B[2J\\x5C\\xC3\\xA9'\n" + pointer},
    };
    for (const auto& c : cases) {
        const auto result = call("flightplan-file", c.args);
        const std::string label = c.args.front();
        ASSERT_TRUE(result.status.has_value()) << label;
        EXPECT_EQ(*result.status, c.status) << label;
        EXPECT_EQ(result.out.substr(0, c.out.size()), c.out) << label;
        if (c.out.empty()) {
            EXPECT_EQ(result.out, "") << label;
        }
        EXPECT_EQ(result.err, c.err) << label;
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
    EXPECT_EQ(screen.find("FLIGHTPLAN_LPT"), std::string::npos);
    for (const auto& text : {screen, file}) {
        std::size_t start = 0;
        while (start < text.size()) {
            const std::size_t end = text.find('\n', start);
            ASSERT_NE(end, std::string::npos) << "help must end with a line end";
            EXPECT_LE(end - start, 79u) << text.substr(start, end - start);
            start = end + 1;
        }
    }
}

TEST(CommandLine, WriteFailureIsNotSuccess) {
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    const auto result = call("flightplan-screen", {"--help"}, full);
    ASSERT_TRUE(result.status.has_value());
    EXPECT_EQ(*result.status, 1);
    EXPECT_EQ(result.err, "flightplan-screen: write error: No space left on device\n");
}

}  // namespace
}  // namespace flightplan
