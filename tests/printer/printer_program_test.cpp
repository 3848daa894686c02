// flightplan-file printing its plan on LPTn: bound to a file and to commands.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/error_report.h"
#include "support/program_run.h"
#include "support/temp_folder.h"
#include "support/worked_plans.h"

extern char** environ;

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

// A command that ends without taking every byte is a printer that failed:
// error 57 on every run alike, however soon it ends; one that takes them all
// and ends well has printed the plan.
TEST(PrinterProgram, ACommandThatLeavesBytesUntakenIs57EveryTime) {
    const struct {
        const char* command;
        int status;
    } cases[] = {
        {"|true", 57}, {"|exit 0", 57}, {"|read -r line", 57}, {"|cat > /dev/null", 0}, {"|wc -c > /dev/null", 0},
    };
    support::TempFolder dir;
    for (const auto& row : cases) {
        for (int run = 1; run <= 5; ++run) {
            SCOPED_TRACE(std::string(row.command) + ", run " + std::to_string(run));
            const auto result =
                runBuilt("flightplan-file", "LPT1:\n1\n40\n", {{"FLIGHTPLAN_LPT1", row.command}}, dir.file(""));
            EXPECT_EQ(result.status, row.status) << result.out;
            EXPECT_EQ(reportsError(result.out, 57), row.status == 57) << result.out;
            EXPECT_EQ(result.out.find("Saved under") == std::string::npos, row.status == 57) << result.out;
        }
    }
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

// A run of flightplan-file left going while another one runs: its answers go
// through a pipe as the test types them, its output into a file.
class HeldRun {
public:
    HeldRun(const support::TempFolder& dir, const support::Environment& environment) {
        std::vector<std::string> entries{"FLIGHTPLAN_TONE=off"};
        for (const auto& [name, value] : environment) entries.push_back(name + "=" + value);
        // The test's own environment after them: the first of a name counts.
        for (char** entry = environ; *entry != nullptr; ++entry) entries.emplace_back(*entry);
        std::vector<char*> envp;
        for (auto& entry : entries) envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string program = support::builtProgram("flightplan-file");
        char* argv[] = {program.data(), nullptr};

        int in[2];
        if (::pipe2(in, O_CLOEXEC) != 0) return;
        const std::string out = dir.file("held.out");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawn_file_actions_addchdir_np(&actions, dir.file("").c_str());
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        input_ = in[1];
    }
    ~HeldRun() {
        endInput();
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    HeldRun(const HeldRun&) = delete;
    HeldRun& operator=(const HeldRun&) = delete;

    pid_t pid() const noexcept { return pid_; }
    void type(const std::string& bytes) const {
        if (::write(input_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) ADD_FAILURE() << "input";
    }
    void endInput() {
        if (input_ >= 0) ::close(input_);
        input_ = -1;
    }
    // Until the run has `path` open, and when `written` has put bytes in it;
    // false when it ends first.
    bool holds(const std::string& path, bool written) {
        for (int tries = 0; pid_ > 0 && tries < 20000; ++tries) {
            std::error_code error;
            if (hasOpen(path) && (!written || std::filesystem::file_size(path, error) > 0)) return true;
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // Until the run no longer holds `pipe` (as /proc names it) open for
    // writing; false when it ends first.
    bool waitUntilDoneWriting(const std::string& pipe) {
        for (int tries = 0; pid_ > 0 && tries < 20000; ++tries) {
            if (!writes(pipe)) return true;
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // Stopped where it is; false when it has ended already.
    bool stop() {
        if (pid_ <= 0) return false;
        ::kill(pid_, SIGSTOP);
        int status = 0;
        if (::waitpid(pid_, &status, WUNTRACED) == pid_ && WIFSTOPPED(status)) return true;
        pid_ = -1;
        return false;
    }
    // Its exit status once it has ended, after SIGCONT in case it was stopped.
    int finish() {
        endInput();
        if (pid_ <= 0) return -1;
        ::kill(pid_, SIGCONT);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    // As /proc lists the run's descriptors.
    bool hasOpen(const std::string& path) const {
        std::error_code error;
        const std::string folder = "/proc/" + std::to_string(pid_) + "/fd";
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            if (std::filesystem::equivalent(std::filesystem::read_symlink(entry.path(), error), path, error))
                return true;
        }
        return false;
    }

    // As /proc lists the run's descriptors and their flags.
    bool writes(const std::string& pipe) const {
        std::error_code error;
        const std::string folder = "/proc/" + std::to_string(pid_);
        for (const auto& entry : std::filesystem::directory_iterator(folder + "/fd", error)) {
            if (std::filesystem::read_symlink(entry.path(), error).string() != pipe) continue;
            std::ifstream info(folder + "/fdinfo/" + entry.path().filename().string());
            for (std::string line; std::getline(info, line);) {
                if (line.starts_with("flags:") && (std::stoul(line.substr(6), nullptr, 8) & O_ACCMODE) == O_WRONLY)
                    return true;
            }
        }
        return false;
    }

    pid_t pid_ = -1;
    int input_ = -1;
};

// Why `bytes` are not one whole plan of the worked plan's code, or "".
std::string notOneWholePlan(const std::string& bytes, const support::WorkedPlan& plan) {
    const std::string whole = planFileBytes(plan);
    const std::string tail = whole.substr(support::planFileStart(plan).size());
    if (!bytes.ends_with(tail)) return "the plan does not end with its generation code";
    if (bytes.find("Generation Code") != bytes.rfind("Generation Code")) return "two generation codes";
    return support::notAPlanStart(std::string_view(bytes).substr(0, bytes.size() - tail.size()), plan);
}

// Printers and serial ports bound to one regular file, and the file by its
// name: the first run to open it holds it to its close, a second one meanwhile
// is refused with 70 and leaves it as it is, and the first plan comes whole.
// A printer opens at its first byte, so one that holds the file is stopped in
// the middle of its plan; the others hold it from the name on.
TEST(PrinterProgram, TwoRunsNeverWriteOneBoundFileAtOnce) {
    struct Case {
        const char* holder;  // as typed
        bool prints;
        const char* loser;
    };
    const Case cases[] = {
        {"LPT1:", true, "LPT1:"},      {"shared.txt", false, "LPT1:"},
        {"lpt2:", true, "shared.txt"}, {"\"COM1:9600,N,8,1,LF\"", false, "LPT2:"},
        {"LPT1:", true, "COM2:"},      {"\"COM2:,,,,LF\"", false, "COM1:"},
    };
    const auto& plan = support::code1234count5;
    for (const Case& row : cases) {
        SCOPED_TRACE(std::string(row.holder) + " then " + row.loser);
        support::TempFolder dir;
        const std::string shared = dir.file("shared.txt");
        support::writeFile(shared, "");  // a serial port's device must be there
        const support::Environment bound{{"FLIGHTPLAN_LPT1", shared},
                                         {"FLIGHTPLAN_LPT2", shared},
                                         {"FLIGHTPLAN_COM1", shared},
                                         {"FLIGHTPLAN_COM2", shared}};
        HeldRun holder(dir, bound);
        ASSERT_GT(holder.pid(), 0);
        holder.type(std::string(row.holder) + "\n");
        // Enough waypoints that the printer is still writing when it is stopped.
        if (row.prints) holder.type(std::string(plan.code) + "\n200000\n");
        ASSERT_TRUE(holder.holds(shared, row.prints)) << support::contentsOf(dir.file("held.out"));
        if (row.prints) {
            ASSERT_TRUE(holder.stop()) << "the plan ended before it could be held";
        }

        const std::string before = support::contentsOf(shared);
        const auto loser = runBuilt("flightplan-file", std::string(row.loser) + "\n" + answers(support::code19count6),
                                    bound, dir.file(""));
        EXPECT_EQ(loser.status, 70) << loser.out;
        EXPECT_TRUE(reportsError(loser.out, 70)) << loser.out;
        const std::string after = support::contentsOf(shared);
        EXPECT_TRUE(after == before) << "the file went from " << before.size() << " to " << after.size() << " bytes";

        if (!row.prints) holder.type(answers(plan));
        EXPECT_EQ(holder.finish(), 0) << support::contentsOf(dir.file("held.out"));
        EXPECT_EQ(notOneWholePlan(support::contentsOf(shared), plan), "");
    }
}

// The order that chance decides above, made certain: the command ends well
// only once the whole plan is in its pipe and the run has closed it, having
// taken none of it.
TEST(PrinterProgram, ACommandThatEndsAfterThePlanWithoutReadingItIs57) {
    support::TempFolder dir;
    const std::string gate = dir.file("gate");
    ASSERT_EQ(::mkfifo(gate.c_str(), 0600), 0);
    HeldRun run(dir, {{"FLIGHTPLAN_LPT1", "|echo $$ > pid; read go < gate"}});
    ASSERT_GT(run.pid(), 0);
    run.type("LPT1:\n1\n40\n");
    run.endInput();
    // The command's input, the pipe the run made before it started it.
    std::string pid;
    for (int tries = 0; tries < 20000 && !pid.ends_with('\n'); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        pid = support::contentsOf(dir.file("pid"));
    }
    ASSERT_TRUE(pid.ends_with('\n')) << support::contentsOf(dir.file("held.out"));
    pid.pop_back();
    const std::string pipe = std::filesystem::read_symlink("/proc/" + pid + "/fd/0").string();
    ASSERT_TRUE(pipe.starts_with("pipe:")) << pipe;
    ASSERT_TRUE(run.waitUntilDoneWriting(pipe)) << support::contentsOf(dir.file("held.out"));
    support::writeFile(gate, "go\n");
    EXPECT_EQ(run.finish(), 57) << support::contentsOf(dir.file("held.out"));
    EXPECT_TRUE(reportsError(support::contentsOf(dir.file("held.out")), 57));
}

}  // namespace
}  // namespace flightplan
