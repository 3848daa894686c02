// flightplan-file sending its plan down COMn, bound to a pty.
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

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

// A pty whose terminal side stays open here too, so what the program wrote
// can still be read after it has ended.
class Line {
public:
    Line() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
        terminal_ = ::ptsname(master_);
        held_ = ::open(terminal_.c_str(), O_RDWR | O_NOCTTY);
    }
    ~Line() {
        ::close(held_);
        ::close(master_);
    }
    const std::string& terminal() const { return terminal_; }

    std::string received() const {
        std::string bytes;
        char buffer[4096];
        for (ssize_t count; (count = ::read(master_, buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, static_cast<std::size_t>(count));
        return bytes;
    }

private:
    int master_ = -1;
    int held_ = -1;
    std::string terminal_;
};

std::string withCrOnly(std::string plan) {
    for (std::size_t at; (at = plan.find("\r\n")) != std::string::npos;) plan.erase(at + 1, 1);
    return plan;
}

TEST(SerialProgram, ThePlanGoesDownTheLine) {
    support::TempFolder dir;
    Line line;
    ASSERT_FALSE(line.terminal().empty());
    // The options are quoted: the name prompt ends a name at a comma.
    const auto& plan = support::code19count6;
    const auto withLf = runBuilt("flightplan-file", "\"COM1:9600,N,8,1,LF\"\n" + answers(plan),
                                 {{"FLIGHTPLAN_COM1", line.terminal()}}, dir.file(""));
    EXPECT_EQ(withLf.status, 0) << withLf.out;
    EXPECT_EQ(line.received(), planFileBytes(plan));

    const auto& other = support::code0count5;
    const auto crOnly =
        runBuilt("flightplan-file", "com4:\n" + answers(other), {{"FLIGHTPLAN_COM4", line.terminal()}}, dir.file(""));
    EXPECT_EQ(crOnly.status, 0) << crOnly.out;
    EXPECT_EQ(line.received(), withCrOnly(planFileBytes(other)));
}

// A pty has no line for a frame to shape: it keeps 8 data bits without parity
// whatever it is asked for, and takes the bytes all the same. So every run on
// it goes the same way, the next one as the first, with the default frame
// (7 data bits, even parity) as with any other.
TEST(SerialProgram, EveryRunOnOneLineGoesTheSameWay) {
    support::TempFolder dir;
    Line line;
    ASSERT_FALSE(line.terminal().empty());
    const auto& plan = support::code19count6;
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"COM1:", withCrOnly(planFileBytes(plan))},
        {"\"COM1:1200,,,,RS,LF\"", planFileBytes(plan)},
        {"\"COM1:9600,N,8,1\"", withCrOnly(planFileBytes(plan))},
        {"\"COM1:,O,5\"", withCrOnly(planFileBytes(plan))},
    };
    for (const auto& row : cases) {
        for (int run = 1; run <= 3; ++run) {
            SCOPED_TRACE(std::string(row.name) + ", run " + std::to_string(run));
            const auto result = runBuilt("flightplan-file", std::string(row.name) + "\n" + answers(plan),
                                         {{"FLIGHTPLAN_COM1", line.terminal()}}, dir.file(""));
            EXPECT_EQ(result.status, 0) << result.out;
            EXPECT_EQ(line.received(), row.bytes);
        }
    }
}

// On the command line the name is exact: the options follow the colon as
// they are, commas and all, with no double quotes around them (a shell's
// own quotes, as in -f "COM1:9600,N,8,1,LF", never reach the program).
TEST(SerialProgram, OptionsGivenOnTheCommandLineAreTakenWhole) {
    support::TempFolder dir;
    Line line;
    ASSERT_FALSE(line.terminal().empty());
    const auto& plan = support::code19count6;
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"COM1:9600,N,8,1,LF", planFileBytes(plan)},
        {"com1:1200,,,,RS,LF", planFileBytes(plan)},
        {"COM1:9600,N,8,1", withCrOnly(planFileBytes(plan))},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        support::Invocation invocation;
        invocation.argv = {support::builtProgram("flightplan-file"), "-f", row.name, "-c", "19", "-n", "6"};
        invocation.environment = {{"FLIGHTPLAN_COM1", line.terminal()}};
        invocation.workingDirectory = dir.file("");
        const auto result = support::runProgram(invocation);
        EXPECT_EQ(result.status, 0) << result.out;
        EXPECT_EQ(line.received(), row.bytes);
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("")));
}

// Each device name binds its own port: with every printer and serial port
// bound to a device of its own, the plan reaches the named one alone.
TEST(SerialProgram, EachDeviceNameBindsItsOwnPort) {
    support::TempFolder dir;
    Line lines[4];
    support::Environment bindings;
    for (int port = 1; port <= 4; ++port) {
        ASSERT_FALSE(lines[port - 1].terminal().empty());
        bindings.emplace_back("FLIGHTPLAN_COM" + std::to_string(port), lines[port - 1].terminal());
    }
    for (int printer = 1; printer <= 3; ++printer)
        bindings.emplace_back("FLIGHTPLAN_LPT" + std::to_string(printer), dir.file("paper" + std::to_string(printer)));

    const auto& plan = support::code0count5;
    for (const char* name : {"LPT1:", "LPT2:", "LPT3:", "COM1:", "COM2:", "COM3:", "COM4:"}) {
        SCOPED_TRACE(name);
        const auto run = runBuilt("flightplan-file", std::string(name) + "\n" + answers(plan), bindings, dir.file(""));
        EXPECT_EQ(run.status, 0) << run.out;
        const int unit = name[3] - '0';
        const bool printer = name[0] == 'L';
        for (int port = 1; port <= 4; ++port) {
            const bool named = !printer && port == unit;
            EXPECT_EQ(lines[port - 1].received(), named ? withCrOnly(planFileBytes(plan)) : "") << "COM" << port;
        }
        for (int other = 1; other <= 3; ++other) {
            const std::string paper = dir.file("paper" + std::to_string(other));
            const bool named = printer && other == unit;
            EXPECT_EQ(support::contentsOf(paper), named ? planFileBytes(plan) : "") << "LPT" << other;
            std::filesystem::remove(paper);
        }
    }
}

TEST(SerialProgram, FailuresAreReported) {
    support::TempFolder dir;
    Line line;
    const auto malformed =
        runBuilt("flightplan-file", "\"COM1:9600,X\"\n1\n2\n", {{"FLIGHTPLAN_COM1", line.terminal()}}, dir.file(""));
    EXPECT_EQ(malformed.status, 64) << malformed.out;
    EXPECT_TRUE(reportsError(malformed.out, 64)) << malformed.out;
    EXPECT_EQ(line.received(), "");

    const auto missing =
        runBuilt("flightplan-file", "COM2:\n1\n2\n", {{"FLIGHTPLAN_COM2", dir.file("ttyUSB7")}}, dir.file(""));
    EXPECT_EQ(missing.status, 68) << missing.out;
    EXPECT_TRUE(reportsError(missing.out, 68)) << missing.out;
}

}  // namespace
}  // namespace flightplan
