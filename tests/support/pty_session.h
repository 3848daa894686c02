#pragma once
// A built program on a pseudo terminal of its own, which it takes as its
// controlling terminal (standard input, output and error), started in a
// folder with changes to the environment. Keys are written as bytes and
// every byte the program sends is kept, so a test sees exactly what a
// terminal in any charset gets. `runOnTerminal` runs one whole dialogue on
// it, the answers typed after the prompts that ask for them.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "support/program_run.h"

namespace flightplan::support {

// NAME=value, or NAME alone (nullopt) to remove it.
using EnvironmentChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

inline EnvironmentChanges changesFrom(const Environment& environment) {
    return {environment.begin(), environment.end()};
}

class PtySession {
public:
    // argv[0] is the path to run.
    PtySession(const std::vector<std::string>& argv, const EnvironmentChanges& changes, const std::string& folder,
               int columns = 80, int rows = 25) {
        winsize size{};
        size.ws_col = static_cast<unsigned short>(columns);
        size.ws_row = static_cast<unsigned short>(rows);
        if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty");
        ::tcgetattr(slave_, &before_);
        child_ = ::fork();
        if (child_ < 0) throw std::runtime_error("fork");
        if (child_ == 0) start(argv, changes, folder);
        ::fcntl(master_, F_SETFL, O_NONBLOCK);
    }
    ~PtySession() {
        if (!waitStatus_) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, nullptr, 0);
        }
        ::close(master_);
        ::close(slave_);
    }
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    void type(std::string_view bytes) { (void)!::write(master_, bytes.data(), bytes.size()); }

    // Waits until the bytes received since `from` hold `text`; false after
    // the limit, or once the program has ended without sending it.
    bool waitForOutput(std::string_view text, std::size_t from = 0,
                       std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (output_.find(text, from) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            if (ended()) return output_.find(text, from) != std::string::npos;
            readSome(50);
        }
        return true;
    }

    // Keeps what the program sends for this long, or until it ends.
    void takeOutputFor(std::chrono::milliseconds span) {
        const auto deadline = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < deadline && !ended()) readSome(20);
    }

    // The exit status (128 + the signal for a run ended by one), or none
    // when the program still runs after the limit.
    std::optional<int> waitForExit(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!ended() && std::chrono::steady_clock::now() < deadline) readSome(20);
        if (!waitStatus_) return std::nullopt;
        return WIFEXITED(*waitStatus_) ? WEXITSTATUS(*waitStatus_) : 128 + WTERMSIG(*waitStatus_);
    }

    // The status as waitpid reported it, once the program has ended.
    std::optional<int> waitStatus() const noexcept { return waitStatus_; }

    const std::string& output() const noexcept { return output_; }
    // The terminal's settings when the session started, and now.
    const termios& modesBefore() const noexcept { return before_; }
    termios modesNow() const {
        termios now{};
        ::tcgetattr(slave_, &now);
        return now;
    }

private:
    [[noreturn]] void start(const std::vector<std::string>& argv, const EnvironmentChanges& changes,
                            const std::string& folder) {
        ::close(master_);
        ::setsid();
        ::ioctl(slave_, TIOCSCTTY, 0);
        for (int fd = 0; fd < 3; ++fd) ::dup2(slave_, fd);
        if (slave_ > 2) ::close(slave_);
        for (const auto& [name, value] : changes) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        std::vector<char*> args;
        for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }

    // Whether the program has ended; once it has, all it sent has been taken.
    bool ended() {
        if (waitStatus_) return true;
        int status = 0;
        if (::waitpid(child_, &status, WNOHANG) != child_) return false;
        waitStatus_ = status;
        while (readSome(0)) {
        }
        return true;
    }

    // Takes what has arrived within `waitMs`; false when nothing came.
    bool readSome(int waitMs) {
        pollfd ready{master_, POLLIN, 0};
        if (::poll(&ready, 1, waitMs) <= 0) return false;
        char buffer[65536];
        const ssize_t got = ::read(master_, buffer, sizeof buffer);
        if (got <= 0) return false;
        output_.append(buffer, static_cast<std::size_t>(got));
        return true;
    }

    int master_ = -1;
    int slave_ = -1;
    pid_t child_ = -1;
    termios before_{};
    std::optional<int> waitStatus_;
    std::string output_;
};

// Whether a run left the terminal's modes as it found them: input, output,
// local and control flags and the control characters. A pseudo terminal
// keeps every control flag it is given but three, which Linux sets itself on
// each change (eight-bit characters, no parity, receiver on): a run that
// changed those cannot be told from one that did not.
inline bool sameModes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

struct Answer {
    std::string after;  // typed once the terminal got this since the answer before; "" half a second after it
    std::string keys;
};

struct TerminalRun {
    Outcome result;                     // `out` is all the terminal got
    std::size_t shownBeforeTyping = 0;  // bytes of output the terminal had got when the first keys were typed
    std::string unseen;                 // the first prompt that never came (its keys and the rest not typed)
    termios before{};
    termios after{};

    bool modesKept() const { return sameModes(before, after); }
};

// Runs `argv` on a terminal of its own in `folder`, answering each prompt in
// turn; killed after `limit` (`result.timedOut`).
inline TerminalRun runOnTerminal(const std::vector<std::string>& argv, const EnvironmentChanges& changes,
                                 const std::string& folder, const std::vector<Answer>& answers,
                                 std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const auto left = [&] {
        return std::max(std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                              std::chrono::steady_clock::now()),
                        std::chrono::milliseconds(0));
    };
    TerminalRun run;
    PtySession session(argv, changes, folder);
    run.before = session.modesBefore();
    std::size_t seen = 0;
    for (const auto& answer : answers) {
        if (answer.after.empty()) {
            session.takeOutputFor(std::min(left(), std::chrono::milliseconds(500)));
        } else if (!session.waitForOutput(answer.after, seen, left())) {
            run.unseen = answer.after;
            break;
        }
        seen = session.output().size();
        if (&answer == &answers.front()) run.shownBeforeTyping = seen;
        session.type(answer.keys);
    }
    if (session.waitForExit(left())) {
        recordEnd(run.result, *session.waitStatus());
    } else {
        run.result.timedOut = true;
    }
    run.result.out = session.output();
    run.after = session.modesNow();
    return run;
}

}  // namespace flightplan::support
