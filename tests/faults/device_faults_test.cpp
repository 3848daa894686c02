// flightplan-file sending its plan to "LPT1:" (bound to a file) and "COM1:"
// (bound to a pseudo terminal) with one device call made to fail: the
// printer's and the serial port's codes, and the device holding every byte it
// took before the failure.
#include <string>

#include "fault_fixture.h"
#include "support/pty_line.h"

namespace flightplan {
namespace {

using namespace support;

constexpr const char* deviceCount = "100";

// The plan as a serial line gets it without "LF": CR alone ends each line.
std::string withoutLineFeeds(std::string plan) {
    std::string out;
    for (const char c : plan)
        if (c != '\n') out += c;
    return out;
}

struct DeviceFault {
    const char* device;  // "LPT1:" or "COM1:"
    const char* call;
    const char* error;
    int code;  // 0: the run completes
    int nth = 1;
    bool sticky = true;
};

std::string nameOf(const DeviceFault& f) {
    return std::string(f.device).substr(0, 4) + "_" + f.call + "_" + f.error + "_" + std::to_string(f.nth);
}

void PrintTo(const DeviceFault& f, std::ostream* out) { *out << nameOf(f); }

class DeviceFaultTest : public ::testing::TestWithParam<DeviceFault> {};

TEST_P(DeviceFaultTest, EndsWithItsCodeAndKeepsWhatTheDeviceTook) {
    const DeviceFault& fault = GetParam();
    const bool serial = std::string(fault.device) == "COM1:";
    const std::string plan = serial ? withoutLineFeeds(completePlan(deviceCount)) : completePlan(deviceCount);
    TempFolder folder;
    PtyLine line;
    ASSERT_FALSE(line.terminal().empty());
    const std::string devicePath = serial ? line.terminal() : (folder.path() / "printer.out").string();
    Environment environment = faultEnvironment(folder);
    environment.emplace_back(serial ? "FLIGHTPLAN_COM1" : "FLIGHTPLAN_LPT1", devicePath);
    environment.emplace_back("FLIGHTPLAN_FAULT_CALL", fault.call);
    environment.emplace_back("FLIGHTPLAN_FAULT_ERRNO", fault.error);
    environment.emplace_back("FLIGHTPLAN_FAULT_NTH", std::to_string(fault.nth));
    environment.emplace_back("FLIGHTPLAN_FAULT_PATH", devicePath);
    if (fault.sticky) environment.emplace_back("FLIGHTPLAN_FAULT_STICKY", "1");

    const auto result =
        runBuilt("flightplan-file", dialogue(fault.device, deviceCount), environment, folder.path().string());
    const std::string log = contentsOf(folder.path() / "faults.log");
    ASSERT_FALSE(result.timedOut) << "the run hung";
    ASSERT_EQ(result.signal, 0) << "the run died of a signal"
                                << "\n"
                                << result.err;
    ASSERT_NE(log.find("fault " + std::string(fault.call)), std::string::npos)
        << "the program never made call " << fault.nth << " of " << fault.call << "\n"
        << result.out;
    EXPECT_EQ(result.status, fault.code) << result.out << result.err;
    if (fault.code != 0) {
        EXPECT_TRUE(reportsError(result.out, fault.code)) << result.out;
        EXPECT_EQ(result.out.find(savedLine), std::string::npos) << "a failed run said it saved the plan";
    } else {
        EXPECT_NE(result.out.find(savedLine), std::string::npos) << result.out;
    }

    const std::string got = serial ? line.received() : contentsOf(devicePath);
    EXPECT_EQ(plan.compare(0, got.size(), got), 0) << "the device did not get the start of the plan";
    const std::string call = fault.call;
    if (fault.code == 0 || call == "close") {
        EXPECT_EQ(got.size(), plan.size()) << "the device did not get the whole plan";
    } else if (call == "write") {
        EXPECT_EQ(got.size(), bytesBeforeFault(log)) << "bytes the device took before the failure";
    }
}

const DeviceFault deviceFaults[] = {
    // The printer, bound to a file: opened at the first byte.
    {"LPT1:", "create", "EACCES", 24},
    {"LPT1:", "create", "ENOENT", 24},
    {"LPT1:", "create", "ENOSPC", 27},
    {"LPT1:", "write", "EIO", 57, 4},
    {"LPT1:", "write", "ENOSPC", 27, 4},
    {"LPT1:", "close", "EIO", 57},
    // A status query that fails is no status: the plan is printed.
    {"LPT1:", "ioctl", "EIO", 0},
    // The serial port, bound to a pseudo terminal.
    {"COM1:", "open", "ENOENT", 68},
    {"COM1:", "open", "EACCES", 68},
    {"COM1:", "open", "EBUSY", 55},
    {"COM1:", "tcgetattr", "EIO", 68},
    {"COM1:", "tcsetattr", "EIO", 68},
    {"COM1:", "write", "EIO", 57, 50},
    {"COM1:", "write", "EPIPE", 57, 50},
    // A line that takes no byte for its transmit time-out.
    {"COM1:", "write", "EAGAIN", 24, 50},
};

INSTANTIATE_TEST_SUITE_P(Devices, DeviceFaultTest, ::testing::ValuesIn(deviceFaults),
                         [](const auto& instance) { return nameOf(instance.param); });

}  // namespace
}  // namespace flightplan
