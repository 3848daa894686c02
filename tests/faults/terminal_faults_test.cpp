// flightplan-screen on a terminal of its own whose calls fail: the terminal
// modes that cannot be set or read, a display that takes no bytes, a size
// that cannot be asked. The run must still end (typed keys still end lines),
// never hang, and leave the terminal's settings as they were.
#include <sstream>
#include <string>
#include <vector>

#include "fault_fixture.h"
#include "hardening/checks/terminal_model.h"
#include "terminal/cp437.h"

namespace flightplan {
namespace {

using namespace support;

std::string screenProgram() { return builtProgram("flightplan-screen"); }

struct TerminalFault {
    const char* call;
    const char* error;
    int fd;                              // the descriptor whose calls fail: 0 the keys, 1 the display
    const char* shownFirst = "WELCOME";  // typing starts once this is on the terminal
};

std::string nameOf(const TerminalFault& f) {
    return std::string(f.call) + "_" + f.error + "_fd" + std::to_string(f.fd);
}

void PrintTo(const TerminalFault& f, std::ostream* out) { *out << nameOf(f); }

class TerminalFaultTest : public ::testing::TestWithParam<TerminalFault> {};

TEST_P(TerminalFaultTest, RunStillEndsAndLeavesTheTerminalAsFound) {
    const TerminalFault& fault = GetParam();
    TempFolder folder;
    Environment environment = faultEnvironment(folder);
    environment.emplace_back("TERM", "xterm");
    environment.emplace_back("FLIGHTPLAN_FAULT_CALL", fault.call);
    environment.emplace_back("FLIGHTPLAN_FAULT_ERRNO", fault.error);
    environment.emplace_back("FLIGHTPLAN_FAULT_FD", std::to_string(fault.fd));
    environment.emplace_back("FLIGHTPLAN_FAULT_STICKY", "1");
    const auto run = runOnTerminal({screenProgram()}, changesFrom(environment), folder.path().string(),
                                   {{fault.shownFirst, "1234\r5\r"}}, std::chrono::seconds(10));
    const std::string log = contentsOf(folder.path() / "faults.log");
    EXPECT_NE(log.find("fault " + std::string(fault.call)), std::string::npos) << "the call was never made";
    ASSERT_FALSE(run.result.timedOut) << "the run hung waiting for the end of a line";
    ASSERT_EQ(run.result.signal, 0) << "the run died of a signal";
    EXPECT_EQ(run.result.status, 0);
    EXPECT_TRUE(run.modesKept()) << "terminal settings changed by the run";
}

const TerminalFault terminalCallFaults[] = {
    {"tcgetattr", "EIO", 0},
    {"tcsetattr", "EIO", 0},
    {"write", "EIO", 1, ""},
    {"ioctl", "EIO", 1},
};

INSTANTIATE_TEST_SUITE_P(Calls, TerminalFaultTest, ::testing::ValuesIn(terminalCallFaults),
                         [](const auto& instance) { return nameOf(instance.param); });

// The rows a terminal shows after taking these bytes, trailing blanks removed.
std::vector<std::string> rowsShown(const std::string& bytes) {
    hardening::TerminalModel terminal(80, 25);
    terminal.feed(bytes);
    std::vector<std::string> rows;
    for (int row = 1; row <= terminal.rows(); ++row) {
        std::string text;
        for (int column = 1; column <= terminal.columns(); ++column)
            terminal::appendUtf8(text, terminal.at(row, column));
        text.erase(text.find_last_not_of(' ') + 1);
        rows.push_back(text);
    }
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A terminal that once takes nothing (EAGAIN: its descriptor was left
// non-blocking by another program) must still end up showing the console.
TEST(TerminalWrite, ADisplayThatOnceTakesNothingStillShowsTheScreen) {
    TempFolder folder;
    Environment plain = faultEnvironment(folder);
    const auto piped = runBuilt("flightplan-screen", "1234\n5\n", plain, folder.path().string());
    ASSERT_EQ(piped.status, 0);
    const auto expected = linesOf(piped.out);
    ASSERT_GT(expected.size(), 5u);

    // "0": no write fails, for comparison.
    for (const char* nth : {"0", "2", "3"}) {
        Environment environment = faultEnvironment(folder);
        environment.emplace_back("TERM", "xterm");
        environment.emplace_back("FLIGHTPLAN_FAULT_CALL", "write");
        environment.emplace_back("FLIGHTPLAN_FAULT_ERRNO", "EAGAIN");
        environment.emplace_back("FLIGHTPLAN_FAULT_FD", "1");
        environment.emplace_back("FLIGHTPLAN_FAULT_NTH", nth);
        const auto run = runOnTerminal({screenProgram()}, changesFrom(environment), folder.path().string(),
                                       {{"", "1234\r5\r"}}, std::chrono::seconds(10));
        ASSERT_FALSE(run.result.timedOut) << "the run hung";
        EXPECT_EQ(run.result.status, 0);
        // While the first question waits for its answer, and at the end.
        const auto waiting = rowsShown(run.result.out.substr(0, run.shownBeforeTyping));
        EXPECT_TRUE(!waiting.empty() && waiting[0] == "- WELCOME COMMANDER -")
            << "write " << nth << " took nothing: the screen stays blank while a key is awaited";
        EXPECT_EQ(rowsShown(run.result.out), expected) << "write " << nth << " took nothing";
    }
}

}  // namespace
}  // namespace flightplan
