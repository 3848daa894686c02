#pragma once
// A program run in tmux between two readings of the terminal's modes, with
// the exit status of the program itself.
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "e2e/tmux_session.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

namespace flightplan::support {

struct FrameRun {
    // `program` is flightplan-screen or flightplan-file; `environment` is put
    // before it (e.g. "FLIGHTPLAN_TONE=off"). The shell survives Ctrl+C so that
    // the modes can be read after the program was interrupted.
    FrameRun(const std::string& program, const std::string& environment = "FLIGHTPLAN_TONE=off", int width = 80,
             int height = 25)
        : session(width, height,
                  "trap : INT; stty -a > modes.before; " + environment + " " + shellQuote(builtProgram(program)) +
                      "; status=$?; stty -a > modes.after; echo $status > ended; read x; exit $status") {}

    // After the program has ended, with the shell still holding the terminal
    // as the program left it.
    struct End {
        bool ended = false;
        int status = -1;
        PaneCursor cursor;
        std::vector<std::string> screen;
    };

    End waitForEnd() {
        End end;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (file("ended").empty()) {
            if (std::chrono::steady_clock::now() > deadline) return end;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        end.ended = true;
        end.status = std::stoi(file("ended"));
        end.cursor = session.cursor();
        end.screen = session.screen();
        session.press("Enter");
        session.waitUntilFinished();
        return end;
    }

    std::string file(const std::string& name) const { return contentsOf(session.folder() + "/" + name); }

    // Waits for the "? " of an input statement whose prompt, or the line
    // above it, holds `prompt`.
    bool waitForPrompt(const std::string& prompt) const {
        return session.waitFor([&](const std::vector<std::string>& screen) {
            for (std::size_t row = screen.size(); row-- > 0;) {
                if (screen[row].find(prompt) == std::string::npos) continue;
                const auto isPrompt = [](const std::string& text) {
                    return text == "?" || (text.size() >= 3 && text.compare(text.size() - 3, 3, ": ?") == 0);
                };
                return isPrompt(screen[row]) || (row + 1 < screen.size() && isPrompt(screen[row + 1]));
            }
            return false;
        });
    }

    // Typed text followed by Enter.
    void answer(const std::string& text) {
        session.type(text);
        session.press("Enter");
    }

    TmuxSession session;
};

// The row holding `text`, 0-based, or -1.
inline int rowWith(const std::vector<std::string>& screen, const std::string& text) {
    for (std::size_t row = 0; row < screen.size(); ++row) {
        if (screen[row].find(text) != std::string::npos) return static_cast<int>(row);
    }
    return -1;
}

}  // namespace flightplan::support
