/*
 * Forks and executes a program for the release tests, feeds it the given input and returns its
 * output and exit status. runProgram makes the pipes and forks; startChild wires them up in the
 * child and never returns. The parent then serves the pipes from one poll loop, so a child that
 * fills stderr while stdout is quiet is not left blocked. The status is collected with waitpid
 * after that loop.
 */
#include "release/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace flightplan::test {

namespace {

constexpr auto timeLimit = std::chrono::seconds(60);

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string{what} + ": " + std::strerror(errno));
}

// Failures must end in _exit, because returning would run the caller's code a second time in the
// child. A failed chdir or open gives status 126, a failed execv 127.
[[noreturn]] void startChild(const Invocation& invocation, int in, int out, int err) {
    ::setsid();  // no controlling terminal: the program sees only the pipes
    if (!invocation.workingDirectory.empty() && ::chdir(invocation.workingDirectory.c_str()) != 0) ::_exit(126);
    ::dup2(in, 0);
    if (!invocation.stdoutPath.empty()) {
        // Opened after the chdir, so a relative path is taken from the working directory.
        const int file = ::open(invocation.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (file < 0) ::_exit(126);
        ::dup2(file, 1);
    } else {
        ::dup2(out, 1);
    }
    ::dup2(err, 2);
    for (int fd = 3; fd < 1024; ++fd) ::close(fd);
    if (invocation.stdoutClosed) ::close(1);
    // putenv keeps the pointer instead of copying; the strings stay alive in the child's memory
    // until execv passes the environment on.
    for (const auto& entry : invocation.environment) ::putenv(const_cast<char*>(entry.c_str()));
    std::vector<char*> args;
    for (const auto& arg : invocation.argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::signal(SIGPIPE, SIG_DFL);
    ::execv(args[0], args.data());
    ::_exit(127);
}

}  // namespace

Outcome runProgram(const Invocation& invocation) {
    int in[2], out[2], err[2];
    check(::pipe2(in, O_CLOEXEC) == 0 && ::pipe2(out, O_CLOEXEC) == 0 && ::pipe2(err, O_CLOEXEC) == 0, "pipe");
    const pid_t child = ::fork();
    check(child >= 0, "fork");
    if (child == 0) startChild(invocation, in[0], out[1], err[1]);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);

    Outcome outcome;
    std::size_t fed = 0;
    int toChild = in[1];
    if (invocation.input.empty()) {
        ::close(toChild);
        toChild = -1;
    }
    int fromChild[2] = {out[0], err[0]};
    std::string* sinks[2] = {&outcome.out, &outcome.err};
    const auto deadline = std::chrono::steady_clock::now() + timeLimit;
    ::signal(SIGPIPE, SIG_IGN);
    while (fromChild[0] >= 0 || fromChild[1] >= 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            break;
        }
        // poll skips negative descriptors, so a stream that is already closed needs no special
        // case.
        pollfd fds[3] = {{fromChild[0], POLLIN, 0}, {fromChild[1], POLLIN, 0}, {toChild, POLLOUT, 0}};
        if (::poll(fds, 3, 200) < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].revents == 0) continue;
            char buffer[65536];
            const ssize_t got = ::read(fromChild[i], buffer, sizeof buffer);
            if (got > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(got));
            } else {
                ::close(fromChild[i]);
                fromChild[i] = -1;
            }
        }
        // With SIGPIPE ignored, a child that closed its input makes write fail, which ends the
        // feeding but not the reading.
        if (toChild >= 0 && fds[2].revents != 0) {
            const ssize_t put = ::write(toChild, invocation.input.data() + fed, invocation.input.size() - fed);
            if (put > 0) fed += static_cast<std::size_t>(put);
            if (put <= 0 || fed == invocation.input.size()) {
                ::close(toChild);
                toChild = -1;
            }
        }
    }
    if (toChild >= 0) ::close(toChild);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed at the deadline by SIGKILL, signal 9, reports 137.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return outcome;
}

std::string binDir() {
    const char* dir = std::getenv("FLIGHTPLAN_BIN_DIR");
    return dir != nullptr ? dir : FLIGHTPLAN_BINARY_DIR "/programs";
}

}  // namespace flightplan::test
