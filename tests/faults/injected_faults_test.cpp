// flightplan-file run with one system call made to fail, through the preloaded
// fault shim: each call of the file channel (open of an existing file,
// create, the device query, truncate, write, close) with each errno of the
// mapping table. Every run must end with the code's report and exit status
// and leave the file with every byte the system took before the failure.
#include <string>

#include "fault_fixture.h"

namespace flightplan {
namespace {

using namespace support;

constexpr const char* planCount = "10000";  // several buffers' worth of plan

const std::string& largePlan() { return completePlan(planCount); }

enum class Target {
    newFile,       // plan.txt does not exist yet
    existingFile,  // plan.txt holds an old plan
    device,        // a name for the null device: the character device kind
    console,       // "CONS:", standard output
};

struct Fault {
    const char* call;
    const char* error;
    int code;  // 0: the run must complete
    Target target = Target::newFile;
    int nth = 1;
    bool sticky = true;
    bool shortWrite = false;
};

void PrintTo(const Fault& f, std::ostream* out);

std::string nameOf(const Fault& f) {
    static constexpr const char* targets[] = {"new", "existing", "device", "console"};
    std::string name =
        std::string(f.call) + "_" + f.error + "_" + targets[static_cast<int>(f.target)] + "_" + std::to_string(f.nth);
    if (f.shortWrite) name += "_short";
    if (!f.sticky) name += "_once";
    return name;
}

void PrintTo(const Fault& f, std::ostream* out) { *out << nameOf(f); }

const std::string oldPlan = "an older plan\r\n";

struct FaultRun {
    Outcome result;
    std::string log;  // the shim's lines
    fs::path file;
};

FaultRun runWith(const Fault& fault, const TempFolder& folder) {
    FaultRun run;
    std::string name = "plan.txt";
    run.file = folder.path() / name;
    if (fault.target == Target::existingFile) std::ofstream(run.file, std::ios::binary) << oldPlan;
    if (fault.target == Target::device) {
        run.file = folder.path() / "printer";
        fs::create_symlink("/dev/null", run.file);
        name = run.file.string();
    }
    if (fault.target == Target::console) name = "CONS:";
    Environment environment = faultEnvironment(folder);
    environment.emplace_back("FLIGHTPLAN_FAULT_CALL", fault.call);
    environment.emplace_back("FLIGHTPLAN_FAULT_ERRNO", fault.error);
    environment.emplace_back("FLIGHTPLAN_FAULT_NTH", std::to_string(fault.nth));
    if (fault.target == Target::console)
        environment.emplace_back("FLIGHTPLAN_FAULT_FD", "1");
    else
        environment.emplace_back("FLIGHTPLAN_FAULT_PATH", name);
    if (fault.sticky) environment.emplace_back("FLIGHTPLAN_FAULT_STICKY", "1");
    if (fault.shortWrite) environment.emplace_back("FLIGHTPLAN_FAULT_SHORT", "1");
    run.result = runBuilt("flightplan-file", dialogue(name, planCount), environment, folder.path().string());
    run.log = contentsOf(folder.path() / "faults.log");
    return run;
}

class InjectedFault : public ::testing::TestWithParam<Fault> {};

TEST_P(InjectedFault, EndsWithItsCodeAndKeepsEveryByteWritten) {
    const Fault& fault = GetParam();
    const std::string& plan = largePlan();
    ASSERT_GT(plan.size(), 3u * 65536) << "the plan must take several writes";
    TempFolder folder;
    const FaultRun run = runWith(fault, folder);
    const Outcome& result = run.result;
    ASSERT_FALSE(result.timedOut) << "the run hung";
    ASSERT_EQ(result.signal, 0) << "the run died of a signal"
                                << "\n"
                                << result.err;
    ASSERT_NE(run.log.find("fault " + std::string(fault.call)), std::string::npos)
        << "the program never made call " << fault.nth << " of " << fault.call << "\n"
        << result.out;

    if (fault.code == 0) {
        EXPECT_EQ(result.status, 0) << result.out;
        EXPECT_NE(result.out.find(savedLine), std::string::npos) << result.out;
        if (fault.target == Target::newFile || fault.target == Target::existingFile) {
            EXPECT_TRUE(contentsOf(run.file) == plan) << "the plan file is not the complete plan";
        }
        return;
    }
    EXPECT_EQ(result.status, fault.code) << result.out << result.err;
    // Through "CONS:" standard output holds the plan alone: the final screen,
    // report included, is not written after it.
    if (fault.target != Target::console) {
        EXPECT_TRUE(reportsError(result.out, fault.code)) << "no report of error " << fault.code << " in:\n"
                                                          << result.out;
    }
    EXPECT_EQ(result.out.find(savedLine), std::string::npos) << "a failed run said it saved the plan";

    if (fault.target == Target::device || fault.target == Target::console) return;
    const std::string call = fault.call;
    if (call == "open" || call == "create") {
        // Nothing was opened: an existing file is left alone, none is made.
        if (fault.target == Target::existingFile) {
            EXPECT_EQ(contentsOf(run.file), oldPlan);
        } else {
            EXPECT_FALSE(fs::exists(run.file));
        }
        return;
    }
    ASSERT_TRUE(fs::exists(run.file));
    const std::string kept = contentsOf(run.file);
    if (call == "fstat" || call == "ftruncate") {
        EXPECT_TRUE(kept.empty() || kept == oldPlan) << "a file that failed to open holds " << kept.size() << " bytes";
        return;
    }
    // Every byte the system took is in the file, in order; none was lost.
    const auto taken = bytesBeforeFault(run.log);
    EXPECT_EQ(plan.compare(0, kept.size(), kept), 0) << "the file is not the start of the plan";
    if (fault.sticky) {
        EXPECT_EQ(kept.size(), taken) << "bytes the system took before the failure";
    } else {
        EXPECT_GE(kept.size(), taken);
    }
    if (call == "close") {
        EXPECT_EQ(kept.size(), plan.size()) << "every write had succeeded before the close";
    }
}

const Fault faults[] = {
    // Opening an existing file for writing (it is not created again).
    {"open", "ENOTDIR", 76, Target::existingFile},
    {"open", "ELOOP", 76, Target::existingFile},
    {"open", "EACCES", 75, Target::existingFile},
    {"open", "EPERM", 75, Target::existingFile},
    {"open", "EISDIR", 75, Target::existingFile},
    {"open", "EROFS", 70, Target::existingFile},
    {"open", "ETXTBSY", 70, Target::existingFile},
    {"open", "EBUSY", 70, Target::existingFile},
    {"open", "EMFILE", 67, Target::existingFile},
    {"open", "ENFILE", 67, Target::existingFile},
    {"open", "ENXIO", 68, Target::existingFile},
    {"open", "ENODEV", 68, Target::existingFile},
    {"open", "ENOMEM", 7, Target::existingFile},
    {"open", "ENAMETOOLONG", 64, Target::existingFile},
    {"open", "EINVAL", 75, Target::existingFile},
    // A name that does not exist on the open is created instead.
    {"open", "ENOENT", 0, Target::existingFile, 1, false},
    // Creating a new file.
    {"create", "ENOENT", 76},
    {"create", "ENOTDIR", 76},
    {"create", "ELOOP", 76},
    {"create", "EACCES", 75},
    {"create", "EPERM", 75},
    {"create", "EISDIR", 75},
    {"create", "EROFS", 70},
    {"create", "ETXTBSY", 70},
    {"create", "EMFILE", 67},
    {"create", "ENFILE", 67},
    {"create", "ENOSPC", 61},
    {"create", "EDQUOT", 61},
    {"create", "ENXIO", 68},
    {"create", "ENODEV", 68},
    {"create", "ENOMEM", 7},
    {"create", "ENAMETOOLONG", 64},
    {"create", "EIO", 72},
    {"create", "EINVAL", 75},
    // The device query after the open.
    {"fstat", "EIO", 72},
    {"fstat", "ENOMEM", 7},
    {"fstat", "EOVERFLOW", 75},
    // Emptying an existing file.
    {"ftruncate", "EIO", 72, Target::existingFile},
    {"ftruncate", "EPERM", 75, Target::existingFile},
    {"ftruncate", "EACCES", 75, Target::existingFile},
    {"ftruncate", "EROFS", 70, Target::existingFile},
    {"ftruncate", "ETXTBSY", 70, Target::existingFile},
    {"ftruncate", "EFBIG", 61, Target::existingFile},
    {"ftruncate", "EINVAL", 75, Target::existingFile},
    // Writing the plan: the first buffer, a later one, a partial write.
    {"write", "ENOSPC", 61},
    {"write", "ENOSPC", 61, Target::newFile, 2},
    {"write", "ENOSPC", 61, Target::newFile, 1, true, true},
    {"write", "ENOSPC", 61, Target::newFile, 2, true, true},
    {"write", "EDQUOT", 61, Target::newFile, 2},
    {"write", "EFBIG", 61, Target::newFile, 2},
    {"write", "EIO", 72, Target::newFile, 2},
    {"write", "EIO", 72, Target::newFile, 2, false},
    {"write", "EINVAL", 75, Target::newFile, 2},
    {"write", "ENOMEM", 7, Target::newFile, 2},
    // An interrupted write is made again; the plan completes. After a write
    // the system took in part, the rest is asked for.
    {"write", "EINTR", 0, Target::newFile, 2, false},
    {"write", "EINTR", 0, Target::newFile, 2, false, true},
    // Closing: the system reports a failed write-out at the close.
    {"close", "EIO", 72},
    {"close", "ENOSPC", 61},
    {"close", "EDQUOT", 61},
    // A character device named by a path: written through, device codes.
    {"open", "ENXIO", 68, Target::device},
    {"open", "ENODEV", 68, Target::device},
    {"open", "EBUSY", 70, Target::device},
    {"write", "EIO", 57, Target::device},
    {"write", "EPIPE", 57, Target::device},
    {"write", "EIO", 57, Target::device, 3, true, true},
    // "CONS:": standard output, written through.
    {"write", "EPIPE", 57, Target::console, 1, false},
    {"write", "EIO", 57, Target::console, 3, false},
};

INSTANTIATE_TEST_SUITE_P(Calls, InjectedFault, ::testing::ValuesIn(faults),
                         [](const auto& instance) { return nameOf(instance.param); });

// The terminal is handed back as found after a failure, on a real terminal.
class FaultOnTerminal : public ::testing::TestWithParam<Fault> {};

TEST_P(FaultOnTerminal, LeavesTheTerminalAsFound) {
    const Fault& fault = GetParam();
    TempFolder folder;
    Environment environment = faultEnvironment(folder);
    environment.emplace_back("FLIGHTPLAN_FAULT_CALL", fault.call);
    environment.emplace_back("FLIGHTPLAN_FAULT_ERRNO", fault.error);
    environment.emplace_back("FLIGHTPLAN_FAULT_NTH", std::to_string(fault.nth));
    environment.emplace_back("FLIGHTPLAN_FAULT_PATH", "plan.txt");
    environment.emplace_back("FLIGHTPLAN_FAULT_STICKY", "1");
    environment.emplace_back("TERM", "xterm");
    const auto run =
        runOnTerminal({program()}, changesFrom(environment), folder.path().string(),
                      {{"Filename", "plan.txt\r" + std::string(workedPlan.code) + "\r" + planCount + "\r"}});
    ASSERT_FALSE(run.result.timedOut) << "the run hung";
    EXPECT_EQ(run.result.status, fault.code);
    EXPECT_TRUE(run.modesKept()) << "terminal settings changed by the run";
    const auto shown = run.result.out.rfind("\x1b[?25h");
    EXPECT_NE(shown, std::string::npos) << "cursor left hidden";
    EXPECT_GT(shown, run.result.out.rfind("\x1b[?25l") + 1) << "cursor hidden again after the hand-back";
}

const Fault terminalFaults[] = {
    {"create", "EACCES", 75},
    {"write", "ENOSPC", 61, Target::newFile, 2},
    {"close", "EIO", 72},
};

INSTANTIATE_TEST_SUITE_P(Calls, FaultOnTerminal, ::testing::ValuesIn(terminalFaults),
                         [](const auto& instance) { return nameOf(instance.param); });

// "CONS:" with standard output redirected into a file on a full disk gets the
// disk-full code, as that file named at the prompt would; a pipe or a device
// keeps the device code.
TEST(ConsoleIntoAFile, AFullDiskIs61) {
    for (const char* error : {"ENOSPC", "EDQUOT", "EFBIG"}) {
        TempFolder folder;
        Invocation invocation;
        invocation.argv = {builtProgram("flightplan-file")};
        invocation.input = dialogue("CONS:", planCount);
        invocation.environment = faultEnvironment(folder);
        invocation.environment.emplace_back("FLIGHTPLAN_FAULT_CALL", "write");
        invocation.environment.emplace_back("FLIGHTPLAN_FAULT_ERRNO", error);
        invocation.environment.emplace_back("FLIGHTPLAN_FAULT_NTH", "2");
        invocation.environment.emplace_back("FLIGHTPLAN_FAULT_FD", "1");
        invocation.environment.emplace_back("FLIGHTPLAN_FAULT_STICKY", "1");
        invocation.workingDirectory = folder.path().string();
        invocation.stdoutPath = (folder.path() / "plan.txt").string();
        const auto result = runProgram(invocation);
        EXPECT_EQ(result.status, 61) << error << "\n" << result.err;
        EXPECT_TRUE(reportsError(result.err, 61)) << error << "\n" << result.err;
    }
}

}  // namespace
}  // namespace flightplan
