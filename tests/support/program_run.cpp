/*
 * Starts a program with pipes for its standard streams, then feeds its input and collects its
 * output in one poll loop, so that neither side can block the other for good. Arguments and
 * environment are built before the fork, leaving the child only system calls to make. When the
 * loop ends, the child is reaped and its wait status becomes the Outcome. Failed setup in the
 * parent throws, while in the child it shows as exit status 126, or 127 when the program can't be
 * executed.
 */
#include "support/program_run.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace flightplan::support {

namespace {

using Clock = std::chrono::steady_clock;

// The message is taken from errno, so the check has to follow the failed call directly.
void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string{what} + ": " + std::strerror(errno));
}

// The test's environment with the run's entries set over it.
std::vector<std::string> environmentFor(const Invocation& invocation) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) entries.emplace_back(*entry);
    const auto set = [&](const std::string& name, const std::string& value) {
        const std::string prefix = name + "=";
        // Removes the inherited entry first, so the name occurs once. The "=" in the prefix keeps
        // a change to NAME from removing NAME2.
        std::erase_if(entries, [&](const std::string& entry) { return entry.starts_with(prefix); });
        entries.push_back(prefix + value);
    };
    // Set before the run's own entries, so that one of the same name replaces it.
    if (invocation.silent) set("FLIGHTPLAN_TONE", "off");
    for (const auto& [name, value] : invocation.environment) set(name, value);
    return entries;
}

// The pointers lead into the strings themselves: `texts` must outlive them and stay unchanged
// until the exec. The null at the end is what exec needs to find the end of the list.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (auto& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Root writes through permission bits by CAP_DAC_OVERRIDE. Without it in the
// bounding and inheritable sets the program runs as root, still reaching the
// build wherever it lies, but a file's own bits bind.
bool dropPermissionOverride() {
    if (::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) != 0) return false;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capget, &header, sets) != 0) return false;
    // Dropping the capability from the bounding set leaves the inheritable set alone, and exec
    // gives root what either of them holds, so it has to go from both.
    sets[CAP_TO_INDEX(CAP_DAC_OVERRIDE)].inheritable &= ~CAP_TO_MASK(CAP_DAC_OVERRIDE);
    return ::syscall(SYS_capset, &header, sets) == 0;
}

// Only calls that are safe between fork and exec in a process with threads.
[[noreturn]] void startChild(const Invocation& invocation, char* const* argv, char* const* envp, int in, int out,
                             int err) {
    ::setsid();
    if (!invocation.workingDirectory.empty() && ::chdir(invocation.workingDirectory.c_str()) != 0) ::_exit(126);
    ::dup2(in, 0);
    // With a file in place of the pipe, no writer to the pipe remains once both processes have
    // closed their copies; the parent reads its end at once and `out` stays empty.
    if (!invocation.stdoutPath.empty()) {
        const int file = ::open(invocation.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (file < 0) ::_exit(126);
        ::dup2(file, 1);
    } else {
        ::dup2(out, 1);
    }
    ::dup2(err, 2);
    ::close_range(3, ~0u, 0);  // nothing of the test's own, such as a FIFO it holds open
    if (invocation.noStandardOutput) ::close(1);
    if (invocation.fileSizeLimit) {
        // rlim_t has 32 bits on 32-bit systems; the tests' limits are small.
        const auto limit = static_cast<rlim_t>(*invocation.fileSizeLimit);
        const rlimit size{limit, limit};
        if (::setrlimit(RLIMIT_FSIZE, &size) != 0) ::_exit(126);
    }
    if (invocation.permissionsBind && ::getuid() == 0 && !dropPermissionOverride()) ::_exit(126);
    ::signal(SIGPIPE, SIG_DFL);
    ::execvpe(argv[0], argv, envp);
    ::_exit(127);
}

// Waits until the process waits for input: a read of standard input, or a poll.
void awaitFirstRead(pid_t child) {
    const std::string path = "/proc/" + std::to_string(child) + "/syscall";
    for (int tries = 0; tries < 500; ++tries) {
        std::ifstream in(path);
        std::string number;
        std::string handle;
        // The kernel gives the number of the call the process is blocked in, then its arguments in
        // hexadecimal; 0 is read and 7 is poll on x86-64. For a process that isn't blocked the
        // line has no second field, so the extraction fails and the loop tries again.
        if (in >> number >> handle && ((number == "0" && handle == "0x0") || number == "7")) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    throw std::runtime_error("the program never read its standard input");
}

// The -1 makes a second call harmless and also makes poll pass over the entry.
void closeOnce(int& handle) {
    if (handle >= 0) ::close(handle);
    handle = -1;
}

}  // namespace

std::string buildFolder() { return FLIGHTPLAN_BINARY_DIR; }

bool programsSanitized() {
#if defined(FLIGHTPLAN_PROGRAMS_SANITIZED)
    return true;
#else
    return false;
#endif
}

std::string programFolder() {
    const char* folder = std::getenv("FLIGHTPLAN_BIN_DIR");
    return folder != nullptr ? folder : buildFolder() + "/programs";
}

std::string builtProgram(std::string_view name) { return programFolder() + "/" + std::string(name); }

std::string windowsProgramFolder() {
    const char* folder = std::getenv("FLIGHTPLAN_WINDOWS_BIN_DIR");
    return folder != nullptr ? folder : "";
}

std::string windowsProgram(std::string_view name) { return windowsProgramFolder() + "/" + std::string(name) + ".exe"; }

Outcome runProgram(const Invocation& invocation) {
    check(!invocation.argv.empty(), "nothing to run");
    std::vector<std::string> arguments = invocation.argv;
    std::vector<std::string> environment = environmentFor(invocation);
    const std::vector<char*> argv = pointersTo(arguments);
    const std::vector<char*> envp = pointersTo(environment);

    int in[2], out[2], err[2];
    // Close-on-exec keeps these ends out of programs started elsewhere in the test process; dup2
    // clears the flag on the child's copies at 0 to 2.
    check(::pipe2(in, O_CLOEXEC) == 0 && ::pipe2(out, O_CLOEXEC) == 0 && ::pipe2(err, O_CLOEXEC) == 0, "pipe");
    // Closed before the fork, so that neither process holds a reading end when the program writes.
    if (invocation.closedOutput) closeOnce(out[0]);
    // Writing to a program that has already gone must return EPIPE here, not end the test process.
    // An ignored signal stays ignored across exec, hence the reset in startChild.
    std::signal(SIGPIPE, SIG_IGN);
    const pid_t child = ::fork();
    check(child >= 0, "fork");
    if (child == 0) startChild(invocation, argv.data(), envp.data(), in[0], out[1], err[1]);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);

    // Has to happen before any input is written or its pipe is closed, or the program might never
    // be found waiting.
    if (invocation.openFileLimitWhenAsked) {
        awaitFirstRead(child);
        const rlimit files{*invocation.openFileLimitWhenAsked, *invocation.openFileLimitWhenAsked};
        check(::prlimit(child, RLIMIT_NOFILE, &files, nullptr) == 0, "prlimit");
    }

    Outcome outcome;
    int toChild = in[1];
    ::fcntl(toChild, F_SETFL, O_NONBLOCK);  // a child that does not read must not stop the reading here
    std::size_t fed = 0;
    int fromChild[2] = {out[0], err[0]};
    std::string* sinks[2] = {&outcome.out, &outcome.err};
    const auto deadline = Clock::now() + invocation.limit;
    auto terminateAt = Clock::time_point::max();  // none yet
    bool terminated = false;                      // by terminateWhen
    // Input counts as taken once it is all in the pipe, or can't be written any more; the program
    // may not have read it yet. Closing the pipe gives the program its end of input.
    const auto inputTaken = [&] {
        closeOnce(toChild);
        if (invocation.terminateAfter) terminateAt = Clock::now() + *invocation.terminateAfter;
    };
    if (invocation.input.empty()) inputTaken();
    // Runs until both output pipes reach their end, which is later than the child's exit if a
    // process it started still holds them.
    while (fromChild[0] >= 0 || fromChild[1] >= 0) {
        const auto now = Clock::now();
        if (now > deadline) {
            outcome.timedOut = true;
            break;
        }
        if (now >= terminateAt) {
            ::kill(child, SIGTERM);
            // Puts the time out of reach again, so the signal is sent once.
            terminateAt = Clock::time_point::max();
        }
        if (invocation.terminateWhen && toChild < 0 && !terminated && invocation.terminateWhen(outcome)) {
            ::kill(child, SIGTERM);
            terminated = true;
        }
        pollfd fds[3] = {{fromChild[0], POLLIN, 0}, {fromChild[1], POLLIN, 0}, {toChild, POLLOUT, 0}};
        // The 20 ms limit brings the loop back to its deadline and signal checks even when nothing
        // arrives.
        if (::poll(fds, 3, 20) < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            // Any event leads to a read, a hang-up included: what is still in the pipe comes
            // first, then the 0 that closes it.
            if (fds[i].revents == 0) continue;
            char buffer[65536];
            const ssize_t got = ::read(fromChild[i], buffer, sizeof buffer);
            if (got > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                closeOnce(fromChild[i]);
            }
        }
        if (toChild >= 0 && fds[2].revents != 0) {
            const ssize_t put = ::write(toChild, invocation.input.data() + fed, invocation.input.size() - fed);
            if (put > 0) fed += static_cast<std::size_t>(put);
            // A partial write or a full pipe just waits for the next round; another error, such as
            // EPIPE, gives up the rest of the input.
            if ((put < 0 && errno != EINTR && errno != EAGAIN) || fed == invocation.input.size()) inputTaken();
        }
    }
    closeOnce(toChild);
    closeOnce(fromChild[0]);
    closeOnce(fromChild[1]);
    // Must precede waitpid, which would otherwise wait without limit for a program that hangs.
    if (outcome.timedOut) ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    recordEnd(outcome, status);
    return outcome;
}

void recordEnd(Outcome& outcome, int waitStatus) {
    if (WIFSIGNALED(waitStatus)) outcome.signal = WTERMSIG(waitStatus);
    // A run ended by SIGTERM (15) gets status 143; a normal exit leaves `signal` as it was.
    outcome.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + outcome.signal;
}

Outcome runCommand(std::vector<std::string> argv) {
    Invocation invocation;
    invocation.argv = std::move(argv);
    return runProgram(invocation);
}

Outcome runBuilt(std::string_view name, std::string input, Environment environment, std::string workingDirectory) {
    Invocation invocation;
    invocation.argv = {builtProgram(name)};
    invocation.input = std::move(input);
    invocation.environment = std::move(environment);
    invocation.workingDirectory = std::move(workingDirectory);
    return runProgram(invocation);
}

}  // namespace flightplan::support
