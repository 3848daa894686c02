// flightplan-file printing its plan on LPTn: bound to a file and to commands.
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
    const auto toFile = runBuilt("flightplan-file", "LPT1:\n" + answers(plan), {{"FLIGHTPLAN_LPT1", paper}}, dir.file(""));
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

}  // namespace
}  // namespace flightplan
