// flightplan-file printing its plan on LPTn: bound to a file and to commands.
#include <filesystem>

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

}  // namespace
}  // namespace flightplan::testing
