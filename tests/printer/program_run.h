/*
 * Forks a child, writes its answers into one pipe, then gathers its standard output from another
 * until end of file or the deadline, and reaps it. Standard error is not redirected and stays the
 * test's own. For the other side of the comparison, the plan generator is run in this process on a
 * target that collects bytes.
 */
#pragma once
// Runs the built flightplan-file with its answers through a pipe, no terminal
// and the given variables, and the plan that run must produce.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/plan_generator.h"
#include "textio/number/number_text.h"
#include "textio/console/output_target.h"

namespace flightplan::testing {

struct ProgramRun {
    std::string out;  // standard output: the final screen
    // Stays -1 when the pipes could not be made and nothing was started.
    int status = -1;  // exit status, or 128 + the signal
};

using Variables = std::vector<std::pair<std::string, std::string>>;

inline std::string programPath() {
    // The variable wins over the directory fixed when the tests were built.
    const char* folder = std::getenv("FLIGHTPLAN_BIN_DIR");
    return std::string(folder ? folder : FLIGHTPLAN_BINARY_DIR "/programs") + "/flightplan-file";
}

// A run that has not ended after `limit` is killed (status 128 + SIGKILL).
inline ProgramRun runFlightplanFile(const std::string& answers, const Variables& variables, const std::string& folder,
                                    std::chrono::seconds limit = std::chrono::seconds(30)) {
    ProgramRun result;
    int in[2];
    int out[2];
    // Closed on exec, so the program keeps just the copies made on 0 and 1. If it inherited the
    // write end of its own input, it would never see end of file there.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return result;
    // A program that ends without reading its answers would otherwise kill the test with SIGPIPE.
    // An ignored signal stays ignored across exec, which is why the child sets the default again.
    std::signal(SIGPIPE, SIG_IGN);
    const std::string program = programPath();
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::setsid();
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        for (const auto& [name, value] : variables) ::setenv(name.c_str(), value.c_str(), 1);
        ::setenv("FLIGHTPLAN_TONE", "off", 1);
        ::signal(SIGPIPE, SIG_DFL);
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    if (::write(in[1], answers.data(), answers.size()) < 0) result.out = "(answers not written)";
    ::close(in[1]);

    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Worked out afresh each round, so a program that keeps printing cannot stretch the limit.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd watch{out[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&watch, 1, static_cast<int>(left.count())) == 0) {
            ::kill(child, SIGKILL);
            break;
        }
        char buffer[4096];
        const ssize_t count = ::read(out[0], buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        // 0 is end of file: it comes once no process holds the write end, which is why the parent
        // closed its own copy above.
        if (count <= 0) break;
        result.out.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(out[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A run killed at the limit gives 128 + 9 = 137.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

// The plan's bytes with CR LF line ends, made by the plan procedure itself.
inline std::string expectedPlan(float code, float count) {
    struct PlanBytes final : OutputTarget {
        std::string bytes;
        void writeText(std::string_view text, Site) override { bytes += text; }
        void writeNumber(float value, Site site) override { bytes += formatSingle(value, site).view(); }
        void endLine(Site) override { bytes += "\r\n"; }
    } target;
    PlanGenerator generator;
    generator.seedWithCode(code);
    generator.writePlan(target, code, count);
    return target.bytes;
}

inline bool reports(const std::string& screen, int code) {
    // The words on both sides of the number keep code 5 from matching a report of error 57.
    return screen.find("Error " + std::to_string(code) + " at pgm-ctr: ") != std::string::npos;
}

}  // namespace flightplan::testing
