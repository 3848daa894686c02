#pragma once
// A built program on a pseudo terminal of its own, which it takes as its
// controlling terminal (standard input, output and error), started in a
// folder with changes to the environment. Keys are written as bytes and
// every byte the program sends is kept, so a test sees exactly what a
// terminal in any charset gets.
#include <chrono>
#include <cstdlib>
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

namespace flightplan::support {

// NAME=value, or NAME alone (nullopt) to remove it.
using EnvironmentChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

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
        if (!status_) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, nullptr, 0);
        }
        ::close(master_);
        ::close(slave_);
    }
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    void type(std::string_view bytes) { (void)!::write(master_, bytes.data(), bytes.size()); }

    // Waits until the bytes received since `from` hold `text`.
    bool waitForOutput(std::string_view text, std::size_t from = 0,
                       std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (output_.find(text, from) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            readSome(50);
        }
        return true;
    }

    // The exit status (128 + the signal for a run ended by one), or none
    // when the program still runs after the limit.
    std::optional<int> waitForExit(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!status_ && std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(child_, &status, WNOHANG) == child_)
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            readSome(20);
        }
        while (readSome(0)) {
        }
        return status_;
    }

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
    std::optional<int> status_;
    std::string output_;
};

}  // namespace flightplan::support
