/*
 * Runs one program as a child process over two pipes and hands back what it wrote and how it
 * ended. The child sets up its descriptors, folder, limits and environment between fork and exec,
 * so the test process keeps its own. The parent may lower the descriptor limit once the child is
 * waiting for input, then writes the whole input and closes that pipe. After that it may send
 * SIGTERM, reads the output up to its end or a deadline, and reaps the child last.
 */
#include "e2e/file_runner.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "e2e/tmux_session.h"

namespace flightplan::testing {

namespace {

// Root writes through permission bits by CAP_DAC_OVERRIDE. Without it in the
// bounding and inheritable sets the program runs as root, still reaching the
// build wherever it lies, but a file's own bits bind.
bool dropPermissionOverride() {
    if (::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) != 0) return false;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capget, &header, sets) != 0) return false;
    // At exec, root regains what is in either the inheritable or the bounding set, so both must
    // lose the bit. The capget above fills in the other bits, which capset then writes back
    // unchanged.
    sets[CAP_TO_INDEX(CAP_DAC_OVERRIDE)].inheritable &= ~CAP_TO_MASK(CAP_DAC_OVERRIDE);
    return ::syscall(SYS_capset, &header, sets) == 0;
}

// Status 126 means the setup failed, 127 that exec did.
[[noreturn]] void startChild(const FileRun& run, const std::string& program, int input, int output) {
    ::dup2(input, 0);
    ::dup2(output, 1);
    ::setsid();  // no controlling terminal: the screen is not drawn anywhere
    if (::chdir(run.folder.c_str()) != 0) ::_exit(126);
    const rlimit fileSize{run.fileSizeLimit, run.fileSizeLimit};
    if (run.fileSizeLimit != RLIM_INFINITY) ::setrlimit(RLIMIT_FSIZE, &fileSize);
    if (run.permissionsBind && ::getuid() == 0 && !dropPermissionOverride()) ::_exit(126);
    ::setenv("FLIGHTPLAN_TONE", "off", 1);
    // putenv keeps the pointer itself; the strings live in `run`, which lasts until exec. Coming
    // after the setenv, an entry for FLIGHTPLAN_TONE replaces "off".
    for (const auto& entry : run.environment) ::putenv(const_cast<char*>(entry.c_str()));
    ::signal(SIGPIPE, SIG_DFL);
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
}

// Waits until the process waits for input: a read of standard input, or a poll.
void awaitFirstRead(pid_t child) {
    const std::string path = "/proc/" + std::to_string(child) + "/syscall";
    for (int tries = 0; tries < 500; ++tries) {
        std::ifstream in(path);
        std::string number;
        std::string handle;
        // On x86-64, call 0 is read and 7 is poll. A process that is not blocked shows only the
        // word "running", so the second extraction fails and the loop tries again, for about 5
        // seconds in all.
        if (in >> number >> handle && ((number == "0" && handle == "0x0") || number == "7")) return;
        ::usleep(10000);
    }
    throw std::runtime_error("the program never read its standard input");
}

// Until the end of the output, or the deadline (none when limitMs < 0): then
// `late` is set.
std::string readAll(int handle, int limitMs, bool& late) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    std::string text;
    char buffer[65536];
    for (;;) {
        if (limitMs >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd watch{handle, POLLIN, 0};
            // Each poll gets only the time left: with a limit of 2000, output at 1500 ms leaves
            // 500 for the next wait.
            if (left.count() <= 0 || ::poll(&watch, 1, static_cast<int>(left.count())) == 0) {
                late = true;
                return text;
            }
        }
        const ssize_t count = ::read(handle, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return text;
        text.append(buffer, static_cast<std::size_t>(count));
    }
}

}  // namespace

FileRunResult runFlightplanFile(const FileRun& run) {
    const std::string program = programFolder() + "/flightplan-file";
    int in[2];
    int out[2];
    // Close-on-exec keeps the program from inheriting in[1], which would hold its own input open
    // forever.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    if (run.closedOutput) ::close(out[0]);
    // An ignored signal stays ignored across exec, hence the reset in startChild.
    std::signal(SIGPIPE, SIG_IGN);

    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork");
    if (child == 0) startChild(run, program, in[0], out[1]);
    ::close(in[0]);
    ::close(out[1]);
    if (run.openFileLimitWhenAsked != RLIM_INFINITY) {
        awaitFirstRead(child);
        const rlimit openFiles{run.openFileLimitWhenAsked, run.openFileLimitWhenAsked};
        if (::prlimit(child, RLIMIT_NOFILE, &openFiles, nullptr) != 0) throw std::runtime_error("prlimit");
    }
    for (std::size_t done = 0; done < run.input.size();) {
        const ssize_t count = ::write(in[1], run.input.data() + done, run.input.size() - done);
        // A child that has already ended fails the write; its output and status are still
        // collected.
        if (count <= 0) break;
        done += static_cast<std::size_t>(count);
    }
    ::close(in[1]);
    if (run.terminateAfterMs >= 0) {
        ::usleep(static_cast<useconds_t>(run.terminateAfterMs) * 1000);
        ::kill(child, SIGTERM);
    }

    FileRunResult result;
    // With closedOutput nothing is read, so killAfterMs has no effect and `out` stays empty.
    if (!run.closedOutput) {
        bool late = false;
        result.out = readAll(out[0], run.killAfterMs, late);
        ::close(out[0]);
        if (late) ::kill(child, SIGKILL);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by SIGKILL (9) gives 137, by SIGTERM (15) 143.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

std::string rowWith(const std::string& screen, const std::string& text) {
    std::istringstream rows(screen);
    for (std::string row; std::getline(rows, row);) {
        // The topmost match wins.
        if (row.find(text) != std::string::npos) return row;
    }
    return "";
}

}  // namespace flightplan::testing
