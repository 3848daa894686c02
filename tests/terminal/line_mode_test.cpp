// The programs on terminals without cursor control (TERM unset, dumb or
// emacs): nothing but text and line ends, each row once, the typed lines
// edited and shown by the terminal itself.
#include <string>
#include <vector>

#include "support/worked_plans.h"
#include "terminal/terminal_run.h"

namespace flightplan::testing {
namespace {

// The plan as the lines a terminal shows, the closing dashes included:
// trailing blanks left out, the degree sign in UTF-8.
std::vector<std::string> planLines(int code, int count) {
    return support::planScreenRows(support::modelledPlan(code, count));
}

std::vector<std::string> linesOf(const std::string& output) {
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = output.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(output.substr(start, end - start));
    return lines;
}

bool onlyTextAndLineEnds(const std::string& output) {
    for (const char c : output)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\r' && c != '\n') return false;
    return true;
}

// 60 waypoints scroll the window many times over; the code is typed with a
// mistake that the terminal's own erase key takes back.
TEST(LineMode, EveryRowOnceAsALine) {
    const auto plan = planLines(1234, 60);
    ASSERT_EQ(plan.size(), 65u);
    std::vector<std::string> expected = support::dialogueRows({"1234"}, "60");
    expected.insert(expected.end(), plan.begin(), plan.end());
    const std::optional<std::string> terms[] = {std::nullopt, "dumb", "emacs"};
    for (const auto& term : terms) {
        TempFolder folder;
        const auto run = runAnswering({builtProgram("flightplan-screen")}, {{"TERM", term}}, folder.path().string(),
                                      {{"32767)\r\n? ",
                                        "1235\x7f"
                                        "4\r"},
                                       {"Plan:\r\n? ", "60\r"}});
        const std::string name = term.value_or("unset");
        EXPECT_EQ(run.status, 0) << name;
        EXPECT_TRUE(run.modesKept) << name;
        // The erase is the terminal's: its echo takes back the 5.
        std::string echoed = run.output;
        const std::string erased = "1235\b \b4";
        if (const auto at = echoed.find(erased); at != std::string::npos) echoed.replace(at, erased.size(), "1234");
        EXPECT_TRUE(onlyTextAndLineEnds(echoed)) << name << ": " << run.output;
        EXPECT_EQ(linesOf(echoed), expected) << name << ": " << run.output;
    }
}

// An answer the terminal did not see typed (given by an option, or read from
// a pipe) is a row of the transcript as if typed, the last one before the
// plan's clear included.
TEST(LineMode, AnswersGivenOrPipedShowAsTyped) {
    std::vector<std::string> expected = support::dialogueRows({"1234"}, "2");
    const auto plan = planLines(1234, 2);
    expected.insert(expected.end(), plan.begin(), plan.end());
    const char* commands[] = {
        "exec \"$0\" -c 1234 -n 2",
        "printf '1234\\n' | exec \"$0\" -n 2",
        "printf '2\\n' | exec \"$0\" -c 1234",
        "printf '1234\\n2\\n' | exec \"$0\"",
    };
    for (const char* command : commands) {
        TempFolder folder;
        const auto run = runAnswering({"/bin/sh", "-c", command, builtProgram("flightplan-screen")}, {{"TERM", "dumb"}},
                                      folder.path().string(), {});
        EXPECT_EQ(run.status, 0) << command;
        EXPECT_EQ(linesOf(run.output), expected) << command << ": " << run.output;
    }

    TempFolder folder;
    const auto file = runAnswering({builtProgram("flightplan-file"), "-f", "plan.txt", "-c", "1234", "-n", "2"},
                                   {{"TERM", "dumb"}}, folder.path().string(), {});
    EXPECT_EQ(file.status, 0);
    const auto lines = linesOf(file.output);
    ASSERT_GE(lines.size(), 2u) << file.output;
    EXPECT_EQ(lines[1], "Enter Filename: ? plan.txt");
    const std::vector<std::string> afterName(lines.begin() + 2, lines.end());
    std::vector<std::string> rest(expected.begin() + 1, expected.end() - static_cast<std::ptrdiff_t>(plan.size()));
    rest.push_back("Flight Plan created Commander.  Saved under: plan.txt");
    EXPECT_EQ(afterName, rest) << file.output;
}

// The report ends the last line; standard error is the terminal, so the
// report shows once.
TEST(LineMode, TheReportEndsTheLastLine) {
    TempFolder folder;
    const auto run = runAnswering({builtProgram("flightplan-file")}, {{"TERM", "dumb"}}, folder.path().string(),
                                  {{"Filename: ? ", "missing/plan.txt\r"}});
    EXPECT_EQ(run.status, 76);
    const auto lines = linesOf(run.output);
    ASSERT_EQ(lines.size(), 4u) << run.output;
    EXPECT_EQ(lines[1], "Enter Filename: ? missing/plan.txt");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3].rfind("Error 76 at pgm-ctr: ", 0), 0u) << run.output;
    EXPECT_EQ(run.output.size(), run.output.rfind("\r\n") + 2) << "no line end after the report";
}

// Standard output elsewhere gets the final screen as on any terminal.
TEST(LineMode, TheFinalScreenOnStandardOutputIsUnchanged) {
    std::string screens[2];
    const char* terms[] = {"dumb", "xterm"};
    for (int i = 0; i < 2; ++i) {
        TempFolder folder;
        const auto run =
            runAnswering({"/bin/sh", "-c", "exec \"$0\" > screen.txt", builtProgram("flightplan-screen")},
                         {{"TERM", terms[i]}}, folder.path().string(), {{"32767)", "1234\r"}, {"Plan:", "30\r"}});
        EXPECT_EQ(run.status, 0) << terms[i];
        screens[i] = support::contentsOf(folder.path() / "screen.txt");
    }
    EXPECT_EQ(screens[0], screens[1]);
    EXPECT_NE(screens[0].find("The Generation Code for this Plan is:  1234\n"), std::string::npos) << screens[0];
}

}  // namespace
}  // namespace flightplan::testing
