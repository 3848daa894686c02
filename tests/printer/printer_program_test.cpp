// flightplan-file printing its plan on LPTn: bound to a file and to commands.
#include <csignal>
#include <string>

#include <gtest/gtest.h>

#include "support/error_report.h"
#include "support/program_run.h"
#include "support/temp_folder.h"
#include "support/worked_plans.h"

namespace flightplan {
namespace {

using support::answers;
using support::planFileBytes;
using support::reportsError;
using support::runBuilt;

TEST(PrinterProgram, ThePlanReachesAFileAndACommand) {
    support::TempFolder dir;
    const std::string paper = dir.file("paper");
    const auto& plan = support::code19count6;
    const auto toFile =
        runBuilt("flightplan-file", "LPT1:\n" + answers(plan), {{"FLIGHTPLAN_LPT1", paper}}, dir.file(""));
    EXPECT_EQ(toFile.status, 0) << toFile.out;
    EXPECT_EQ(support::contentsOf(paper), planFileBytes(plan));

    // Any letter case, anything after the colon; the command is waited for.
    const std::string spooled = dir.file("spooled");
    const auto& other = support::minusZeroCount5;
    const auto toCommand = runBuilt("flightplan-file", "lpt3:draft\n" + answers(other),
                                    {{"FLIGHTPLAN_LPT3", "|cat > '" + spooled + "'"}}, dir.file(""));
    EXPECT_EQ(toCommand.status, 0) << toCommand.out;
    EXPECT_EQ(support::contentsOf(spooled), planFileBytes(other));
}

TEST(PrinterProgram, FailuresAreReported) {
    support::TempFolder dir;
    const auto failing =
        runBuilt("flightplan-file", "LPT1:\n1\n2\n", {{"FLIGHTPLAN_LPT1", "|cat >/dev/null; exit 1"}}, dir.file(""));
    EXPECT_EQ(failing.status, 57) << failing.out;
    EXPECT_TRUE(reportsError(failing.out, 57)) << failing.out;

    const auto absent =
        runBuilt("flightplan-file", "LPT2:\n1\n2\n", {{"FLIGHTPLAN_LPT2", dir.file("no/such/printer")}}, dir.file(""));
    EXPECT_EQ(absent.status, 24) << absent.out;
    EXPECT_TRUE(reportsError(absent.out, 24)) << absent.out;
}

// A command that never reads and never ends, which notes its process id so the
// test can end it; its error output is not the test's.
class StuckCommand : public ::testing::Test {
protected:
    ~StuckCommand() override {
        const std::string pid = support::contentsOf(dir.file("pid"));
        if (!pid.empty()) ::kill(std::stoi(pid), SIGKILL);
    }
    support::Outcome print(const std::string& count) {
        support::Invocation request;
        request.argv = {support::builtProgram("flightplan-file")};
        request.input = "LPT1:\n1\n" + count + "\n";
        request.environment = {{"FLIGHTPLAN_LPT1", "|echo $$ > pid; exec sleep 60 2>/dev/null"}};
        request.workingDirectory = dir.file("");
        request.limit = std::chrono::seconds(30);
        return support::runProgram(request);
    }
    support::TempFolder dir;
};

// The plan fits in the pipe: the command is waited for about 10 s at the close.
TEST_F(StuckCommand, TimesOutAtTheClose) {
    const auto result = print("5");
    EXPECT_EQ(result.status, 24) << result.out;
    EXPECT_TRUE(reportsError(result.out, 24)) << result.out;
    EXPECT_EQ(result.out.find("Saved under"), std::string::npos) << result.out;
}

// The pipe fills: the write times out, and the close does not wait again.
TEST_F(StuckCommand, TimesOutAtAWriteAndIsNotWaitedForAfterwards) {
    const auto result = print("1E5");
    EXPECT_EQ(result.status, 24) << result.out;
    EXPECT_TRUE(reportsError(result.out, 24)) << result.out;
}

}  // namespace
}  // namespace flightplan
