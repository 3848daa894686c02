// flightplan-screen on a terminal of its own whose calls fail: the terminal
// modes that cannot be set or read, a display that takes no bytes, a size
// that cannot be asked. The run must still end (typed keys still end lines),
// never hang, and leave the terminal's settings as they were.
#include <string>

#include "fault_fixture.h"

namespace flightplan::testing {
namespace {

std::string screenProgram() {
    const char* folder = std::getenv("FLIGHTPLAN_BIN_DIR");
    return std::string(folder ? folder : FLIGHTPLAN_BINARY_DIR "/programs") + "/flightplan-screen";
}

struct TerminalFault {
    const char* call;
    const char* error;
    int fd;  // the descriptor whose calls fail: 0 the keys, 1 the display
    const char* shownFirst = "WELCOME";  // typing starts once this is on the terminal
};

std::string nameOf(const TerminalFault& f) { return std::string(f.call) + "_" + f.error + "_fd" + std::to_string(f.fd); }

void PrintTo(const TerminalFault& f, std::ostream* out) { *out << nameOf(f); }

class TerminalFaultTest : public ::testing::TestWithParam<TerminalFault> {};

TEST_P(TerminalFaultTest, RunStillEndsAndLeavesTheTerminalAsFound) {
    const TerminalFault& fault = GetParam();
    Folder folder;
    Environment environment = faultEnvironment(folder);
    environment.emplace_back("TERM", "xterm");
    environment.emplace_back("FLIGHTPLAN_FAULT_CALL", fault.call);
    environment.emplace_back("FLIGHTPLAN_FAULT_ERRNO", fault.error);
    environment.emplace_back("FLIGHTPLAN_FAULT_FD", std::to_string(fault.fd));
    environment.emplace_back("FLIGHTPLAN_FAULT_STICKY", "1");
    const auto run = runOnTerminal(screenProgram(), fault.shownFirst, "1234\r5\r", environment, folder.path().string(),
                                   std::chrono::seconds(10));
    const std::string log = contentsOf(folder.path() / "faults.log");
    EXPECT_NE(log.find("fault " + std::string(fault.call)), std::string::npos) << "the call was never made";
    ASSERT_FALSE(run.result.timedOut) << "the run hung waiting for the end of a line";
    ASSERT_FALSE(run.result.signal) << "the run died of signal " << *run.result.signal;
    EXPECT_EQ(run.result.exitStatus, 0);
    EXPECT_TRUE(sameSettings(run.before, run.after)) << "terminal settings changed by the run";
}

const TerminalFault terminalFaults[] = {
    {"tcgetattr", "EIO", 0},
    {"tcsetattr", "EIO", 0},
    {"write", "EIO", 1, ""},
    {"ioctl", "EIO", 1},
};

INSTANTIATE_TEST_SUITE_P(Calls, TerminalFaultTest, ::testing::ValuesIn(terminalFaults),
                         [](const auto& info) { return nameOf(info.param); });

}  // namespace
}  // namespace flightplan::testing
