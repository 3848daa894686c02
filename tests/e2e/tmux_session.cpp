#include "e2e/tmux_session.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace flightplan::testing {

namespace {

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void trimRight(std::string& line) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
}

void writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

std::string runCommand(const std::vector<std::string>& argv, const std::string* input, int* status) {
    int out[2];
    int in[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(in, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(in[0]);
    if (failed != 0) {
        ::close(out[0]);
        ::close(in[1]);
        throw std::runtime_error("cannot start " + argv[0]);
    }
    // The input is small in these tests; writing it before reading is safe.
    if (input) writeAll(in[1], *input);
    ::close(in[1]);
    std::string result;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        result.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    int wstatus = 0;
    while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    if (status) *status = wstatus;
    return result;
}

std::string shellQuote(std::string_view text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

std::string programFolder() {
    const char* folder = std::getenv("FLIGHTPLAN_BIN_DIR");
    return folder ? folder : FLIGHTPLAN_BINARY_DIR "/programs";
}

TmuxSession::TmuxSession(int width, int height, const std::string& command) : height_(height) {
    std::string pattern = (std::filesystem::temp_directory_path() / "flightplan-tmux-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    folder_ = pattern;
    socket_ = folder_ + "/sock";
    const std::string config = folder_ + "/tmux.conf";
    std::ofstream(config) << "set -g remain-on-exit on\n"
                             "set -g status off\n"
                             "set -g default-terminal tmux-256color\n"
                             "set -g history-limit 5000\n";
    ::setenv("LANG", "C.UTF-8", 1);
    ::unsetenv("TMUX");
    // The command's status goes to a file, and the pane then stays open: tmux
    // does not always collect a dead pane's status, and its dead-pane notice
    // would scroll the screen. Ctrl+C is trapped (not ignored, which the
    // command would inherit) so that the status is still written.
    const std::string shell = "cd " + shellQuote(folder_) + " || exit 1; trap : INT; (\n" + command +
                              "\n); echo $? > .exit-status; exec sleep 3600";
    tmux({"-f", config, "new-session", "-d", "-s", "t", "-x", std::to_string(width), "-y",
          std::to_string(height), "-e", "LANG=C.UTF-8", "/bin/sh", "-c", shell});
}

TmuxSession::~TmuxSession() {
    try {
        tmux({"kill-server"});
    } catch (...) {
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string TmuxSession::tmux(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), {"tmux", "-u", "-S", socket_});
    return runCommand(arguments);
}

void TmuxSession::type(std::string_view text) { tmux({"send-keys", "-t", "t", "-l", "--", std::string(text)}); }

void TmuxSession::press(std::string_view keyName) { tmux({"send-keys", "-t", "t", std::string(keyName)}); }

void TmuxSession::resize(int width, int height) {
    tmux({"resize-window", "-t", "t", "-x", std::to_string(width), "-y", std::to_string(height)});
    height_ = height;
}

std::vector<std::string> TmuxSession::screen() const {
    auto rows = splitLines(tmux({"capture-pane", "-p", "-N", "-t", "t"}));
    for (auto& row : rows) trimRight(row);
    rows.resize(static_cast<std::size_t>(height_));
    return rows;
}

std::vector<std::string> TmuxSession::history() const {
    auto rows = splitLines(tmux({"capture-pane", "-p", "-N", "-S", "-", "-t", "t"}));
    for (auto& row : rows) trimRight(row);
    return rows;
}

PaneCursor TmuxSession::cursor() const {
    std::istringstream in(tmux({"display-message", "-p", "-t", "t", "#{cursor_x} #{cursor_y} #{cursor_flag}"}));
    PaneCursor cursor;
    int visible = 0;
    in >> cursor.column >> cursor.row >> visible;
    ++cursor.column;
    ++cursor.row;
    cursor.visible = visible != 0;
    return cursor;
}

bool TmuxSession::finished() const { return exitStatus().has_value(); }

std::optional<int> TmuxSession::exitStatus() const {
    std::ifstream in(folder_ + "/.exit-status");
    int status = 0;
    if (in >> status) return status;
    return std::nullopt;
}

bool TmuxSession::waitFor(const std::function<bool(const std::vector<std::string>&)>& condition,
                          std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (condition(screen())) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool TmuxSession::waitForText(std::string_view text, std::chrono::milliseconds limit) const {
    return waitFor(
        [&](const std::vector<std::string>& rows) {
            for (const auto& row : rows)
                if (row.find(text) != std::string::npos) return true;
            return false;
        },
        limit);
}

bool TmuxSession::waitUntilFinished(std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!finished()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::string TmuxSession::dump() const {
    std::string text;
    int number = 1;
    for (const auto& row : screen()) text += std::to_string(number++) + "|" + row + "\n";
    return text;
}

}  // namespace flightplan::testing
