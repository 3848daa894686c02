#pragma once
// A terminal for a test: a tmux server of its own (socket in a fresh
// temporary folder), one window of a fixed size, no status line, UTF-8. The
// pane stays after its command ends, so its last screen and exit status can
// be read (a command ended by a signal has status 128 + the signal).
// Conditions are awaited by polling the screen, with a time limit.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_folder.h"

namespace flightplan::support {

struct PaneCursor {
    int row = 0;  // 1-based
    int column = 0;
    bool visible = false;
};

class TmuxSession {
public:
    // Starts `command` (run by /bin/sh) in a width x height terminal, with the
    // session's folder as working directory, keeping up to `historyLimit`
    // rows that scrolled off.
    TmuxSession(int width, int height, const std::string& command, int historyLimit = 5000);
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // The session's own temporary folder (removed at the end).
    const std::string& folder() const noexcept { return folder_; }

    // Types text literally.
    void type(std::string_view text);
    // Presses keys by tmux name: "Enter", "Escape", "Left", "BSpace", "C-c".
    void press(std::string_view keyName);
    // Gives the terminal a new size.
    void resize(int width, int height);

    // The screen's rows, trailing blanks removed, always `height` rows.
    std::vector<std::string> screen() const;
    // The rows scrolled off the top (up to the history limit), then the screen's rows;
    // trailing blanks removed.
    std::vector<std::string> history() const;
    PaneCursor cursor() const;
    bool finished() const;
    std::optional<int> exitStatus() const;

    // Polls until the condition holds on the screen; false after the limit.
    bool waitFor(const std::function<bool(const std::vector<std::string>&)>& condition,
                 std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
    bool waitForText(std::string_view text, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
    bool waitUntilFinished(std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

    // The screen as one text, rows numbered, for failure messages.
    std::string dump() const;

    // Runs tmux on this session's server; its standard output.
    std::string tmux(std::vector<std::string> arguments) const;

private:
    TempFolder temp_;
    std::string folder_;
    std::string socket_;
    int height_;
};

// Single-quoted for /bin/sh.
std::string shellQuote(std::string_view text);

}  // namespace flightplan::support
