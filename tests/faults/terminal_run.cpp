/*
 * Forks a child onto a new 25 by 80 pseudo terminal and plays the user at its other end: gathers
 * what the child shows, types the keys once and records how it ended. The loop in runOnTerminal
 * stops when exited has reaped the child, or when the limit has passed, and then finish kills and
 * reaps it. The parent keeps its own slave descriptor open until the settings are read again,
 * after the child has ended or the time is up.
 */
#include "terminal_run.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace flightplan::support {

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void execute(const std::string& program, const Environment& environment, const std::string& folder) {
    for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
    // Status 126 means the folder could not be entered, 127 that the program could not be started;
    // _exit keeps the forked copy from running the parent's exit handlers.
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
}

void finish(pid_t child, Outcome& result, bool kill) {
    if (kill) ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    recordEnd(result, status);
}

bool exited(pid_t child, Outcome& result) {
    int status = 0;
    // waitpid gives 0 while the child still runs. Once this function returns true the child is
    // reaped and must not be waited for again.
    if (::waitpid(child, &status, WNOHANG) != child) return false;
    recordEnd(result, status);
    return true;
}

// Reads what is there, without blocking; false at the end of the stream.
bool readSome(int fd, std::string& into) {
    char buffer[65536];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) into.append(buffer, static_cast<std::size_t>(got));
    return got > 0 || (got < 0 && (errno == EAGAIN || errno == EINTR));
}

}  // namespace

TerminalRun runOnTerminal(const std::string& program, const std::string& prompt, const std::string& keys,
                          const Environment& environment, const std::string& folder, std::chrono::seconds limit) {
    TerminalRun run;
    int master = -1, slave = -1;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) std::abort();
    ::tcgetattr(slave, &run.before);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(master);
        ::setsid();
        ::ioctl(slave, TIOCSCTTY, 0);
        ::dup2(slave, 0);
        ::dup2(slave, 1);
        ::dup2(slave, 2);
        // A slave numbered 0 to 2 is by now a standard descriptor itself, and must stay open.
        if (slave > 2) ::close(slave);
        execute(program, environment, folder);
    }
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    const auto started = Clock::now();
    const auto deadline = started + limit;
    bool typed = false;
    Outcome& result = run.result;
    for (;;) {
        if (Clock::now() > deadline) {
            result.timedOut = true;
            break;
        }
        pollfd fds[1] = {{master, POLLIN, 0}};
        ::poll(fds, 1, 50);
        while (fds[0].revents & POLLIN) {
            const std::size_t before = result.out.size();
            readSome(master, result.out);
            // revents keeps its value from the poll above, so a read that adds nothing has to end
            // this loop.
            if (result.out.size() == before) break;
        }
        const bool due = prompt.empty() ? Clock::now() > started + std::chrono::milliseconds(500)
                                        : result.out.find(prompt) != std::string::npos;
        if (!typed && due) {
            run.shownBeforeTyping = result.out.size();
            (void)!::write(master, keys.data(), keys.size());
            typed = true;
        }
        if (exited(child, result)) {
            // Output can still be queued when the child has ended, so reading goes on until a read
            // adds nothing.
            for (std::size_t before = 0; before != result.out.size();) {
                before = result.out.size();
                readSome(master, result.out);
            }
            break;
        }
    }
    ::tcgetattr(slave, &run.after);
    ::close(master);
    ::close(slave);
    if (result.timedOut) finish(child, result, true);
    return run;
}

bool sameSettings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace flightplan::support
