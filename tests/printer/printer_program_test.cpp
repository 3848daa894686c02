// flightplan-file printing its plan on LPTn: bound to a file and to commands.
#include <csignal>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "program_run.h"
#include "support/temp_folder.h"

namespace flightplan::testing {
namespace {

TEST(PrinterProgram, ThePlanReachesAFileAndACommand) {
    support::TempFolder dir;
    const std::string paper = dir.file("paper");
    const auto toFile = runFlightplanFile("LPT1:\n100\n3\n", {{"FLIGHTPLAN_LPT1", paper}}, dir.file(""));
    EXPECT_EQ(toFile.status, 0) << toFile.out;
    EXPECT_EQ(support::contentsOf(paper), expectedPlan(100, 3));

    // Any letter case, anything after the colon; the command is waited for.
    const std::string spooled = dir.file("spooled");
    const auto toCommand =
        runFlightplanFile("lpt3:draft\n-5\n7\n", {{"FLIGHTPLAN_LPT3", "|cat > '" + spooled + "'"}}, dir.file(""));
    EXPECT_EQ(toCommand.status, 0) << toCommand.out;
    EXPECT_EQ(support::contentsOf(spooled), expectedPlan(-5, 7));
}

TEST(PrinterProgram, FailuresAreReported) {
    support::TempFolder dir;
    const auto failing = runFlightplanFile("LPT1:\n1\n2\n", {{"FLIGHTPLAN_LPT1", "|cat >/dev/null; exit 1"}}, dir.file(""));
    EXPECT_EQ(failing.status, 57) << failing.out;
    EXPECT_TRUE(reports(failing.out, 57)) << failing.out;

    const auto absent = runFlightplanFile("LPT2:\n1\n2\n", {{"FLIGHTPLAN_LPT2", dir.file("no/such/printer")}}, dir.file(""));
    EXPECT_EQ(absent.status, 24) << absent.out;
    EXPECT_TRUE(reports(absent.out, 24)) << absent.out;
}

// A command that never reads and never ends, which notes its process id so the
// test can end it; its error output is not the test's.
class StuckCommand : public ::testing::Test {
protected:
    ~StuckCommand() override {
        const std::string pid = support::contentsOf(dir.file("pid"));
        if (!pid.empty()) ::kill(std::stoi(pid), SIGKILL);
    }
    ProgramRun print(const std::string& count) {
        const std::string command = "|echo $$ > pid; exec sleep 60 2>/dev/null";
        return runFlightplanFile("LPT1:\n1\n" + count + "\n", {{"FLIGHTPLAN_LPT1", command}}, dir.file(""));
    }
    support::TempFolder dir;
};

// The plan fits in the pipe: the command is waited for about 10 s at the close.
TEST_F(StuckCommand, TimesOutAtTheClose) {
    const auto result = print("5");
    EXPECT_EQ(result.status, 24) << result.out;
    EXPECT_TRUE(reports(result.out, 24)) << result.out;
    EXPECT_EQ(result.out.find("Saved under"), std::string::npos) << result.out;
}

// The pipe fills: the write times out, and the close does not wait again.
TEST_F(StuckCommand, TimesOutAtAWriteAndIsNotWaitedForAfterwards) {
    const auto result = print("1E5");
    EXPECT_EQ(result.status, 24) << result.out;
    EXPECT_TRUE(reports(result.out, 24)) << result.out;
}

}  // namespace
}  // namespace flightplan::testing
