#pragma once
// GNU screen as a second terminal for a test, with a history model other
// than tmux's: it keeps what a clear of the whole screen takes away, and it
// does not reflow its rows on a width change. It runs in a tmux pane
// (tmux_session.h), which gives it its size and its resizes; its own
// scrollback and screen are read with its `hardcopy -h`.
#include <string>
#include <vector>

#include "e2e/tmux_session.h"

namespace flightplan::support {

class GnuScreenSession {
public:
    // Starts `command` (run by /bin/sh) in GNU screen, in a width x height pane.
    GnuScreenSession(int width, int height, const std::string& command);
    ~GnuScreenSession();
    GnuScreenSession(const GnuScreenSession&) = delete;
    GnuScreenSession& operator=(const GnuScreenSession&) = delete;

    // The pane GNU screen runs in: its keys, its size, its screen.
    TmuxSession& pane() noexcept { return pane_; }
    // GNU screen's scrollback, then its screen's rows; trailing blanks removed.
    std::vector<std::string> history() const;

private:
    std::string screen(const std::vector<std::string>& arguments) const;

    TmuxSession pane_;
};

}  // namespace flightplan::support
