/*
 * Drives a private tmux server by running the tmux command once for each action. The constructor
 * writes a configuration, then starts the server with the command wrapped in a shell script that
 * saves its exit status to a file. Keys go in through send-keys, and the screen comes back as
 * captured text, split into rows and trimmed. The wait functions repeat such a capture, or a look
 * at the status file, with pauses of 20 ms until it fits or time runs out.
 */
#include "e2e/tmux_session.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/program_run.h"

namespace flightplan::support {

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

}  // namespace

// A single quote can't stand inside single quotes, so each one closes the string, adds an escaped
// quote and reopens it: it's becomes 'it'\''s'.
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

// LANG and TMUX are changed in the test process itself, and the server inherits the result. The
// command runs in a subshell, so an exit or exec in it does not skip the saving of its status.
TmuxSession::TmuxSession(int width, int height, const std::string& command, int historyLimit)
    : folder_(temp_.path().string()), height_(height) {
    socket_ = folder_ + "/sock";
    const std::string config = folder_ + "/tmux.conf";
    std::ofstream(config) << "set -g remain-on-exit on\n"
                             "set -g status off\n"
                             "set -g default-terminal tmux-256color\n"
                             "set -g history-limit "
                          << historyLimit << "\n";
    ::setenv("LANG", "C.UTF-8", 1);
    ::unsetenv("TMUX");
    // The command's status goes to a file, and the pane then stays open: tmux
    // does not always collect a dead pane's status, and its dead-pane notice
    // would scroll the screen. Ctrl+C is trapped (not ignored, which the
    // command would inherit) so that the status is still written.
    const std::string shell = "cd " + shellQuote(folder_) + " || exit 1; trap : INT; (\n" + command +
                              "\n); echo $? > .exit-status; exec sleep 3600";
    tmux({"-f", config, "new-session", "-d", "-s", "t", "-x", std::to_string(width), "-y", std::to_string(height), "-e",
          "LANG=C.UTF-8", "/bin/sh", "-c", shell});
}

TmuxSession::~TmuxSession() {
    // Runs before temp_ is destroyed, so the server is told to end while its socket still exists.
    // An exception leaving the destructor would end the process.
    try {
        tmux({"kill-server"});
    } catch (...) {
    }
}

std::string TmuxSession::tmux(std::vector<std::string> arguments) const {
    Invocation invocation;
    invocation.argv = {"tmux", "-u", "-S", socket_};
    invocation.argv.insert(invocation.argv.end(), arguments.begin(), arguments.end());
    invocation.silent = false;  // the server's environment is the panes'
    return runProgram(invocation).out;
}

// -l keeps "Enter" as five letters, and -- lets text such as "-1" begin with a dash.
void TmuxSession::type(std::string_view text) { tmux({"send-keys", "-t", "t", "-l", "--", std::string(text)}); }

void TmuxSession::press(std::string_view keyName) { tmux({"send-keys", "-t", "t", std::string(keyName)}); }

void TmuxSession::resize(int width, int height) {
    tmux({"resize-window", "-t", "t", "-x", std::to_string(width), "-y", std::to_string(height)});
    height_ = height;
}

std::vector<std::string> TmuxSession::screen() const {
    auto rows = splitLines(tmux({"capture-pane", "-p", "-N", "-t", "t"}));
    for (auto& row : rows) trimRight(row);
    // Callers index rows directly, so a short or empty capture is filled up with empty rows.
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
    // tmux counts from 0: "2 3 1" becomes column 3, row 4, visible.
    ++cursor.column;
    ++cursor.row;
    cursor.visible = visible != 0;
    return cursor;
}

bool TmuxSession::finished() const { return exitStatus().has_value(); }

std::optional<int> TmuxSession::exitStatus() const {
    std::ifstream in(folder_ + "/.exit-status");
    int status = 0;
    // A missing file, or one created but not yet written, counts as a command still running.
    if (in >> status) return status;
    return std::nullopt;
}

bool TmuxSession::waitFor(const std::function<bool(const std::vector<std::string>&)>& condition,
                          std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (condition(screen())) return true;
        // Tested after the condition, which is therefore checked at least once even with a limit
        // of 0.
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool TmuxSession::waitForText(std::string_view text, std::chrono::milliseconds limit) const {
    return waitFor(
        [&](const std::vector<std::string>& rows) {
            // Each row is searched alone, so text wrapped over two rows is not found.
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

}  // namespace flightplan::support
