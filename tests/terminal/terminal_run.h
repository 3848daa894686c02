#pragma once
// The built programs on a pseudo terminal of their own: the answers typed
// after the prompts that ask for them, everything the terminal got, and the
// terminal's settings before and after.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/program_run.h"
#include "support/pty_session.h"
#include "support/temp_folder.h"

namespace flightplan::testing {

using support::builtProgram;
using support::EnvironmentChanges;
using support::PtySession;
using support::TempFolder;

struct Answer {
    std::string after;  // typed once the terminal got this
    std::string keys;
};

struct TerminalRun {
    std::string output;
    int status = -1;
    bool modesKept = false;

    // The output without its control sequences (ESC [ ... final byte) and
    // blanks, which a terminal may be sent as cursor moves: the text in the
    // order it was sent.
    std::string text() const {
        std::string text;
        for (std::size_t i = 0; i < output.size(); ++i) {
            if (output[i] != '\x1b' || i + 1 >= output.size() || output[i + 1] != '[') {
                if (output[i] != ' ') text += output[i];
                continue;
            }
            for (i += 2; i < output.size() && !(output[i] >= 0x40 && output[i] <= 0x7E); ++i) {
            }
        }
        return text;
    }
};

// Runs `program` in `folder`, answering each prompt in turn.
inline TerminalRun runAnswering(const std::vector<std::string>& argv, EnvironmentChanges changes,
                                const std::string& folder, const std::vector<Answer>& answers) {
    changes.emplace_back("FLIGHTPLAN_TONE", "off");
    PtySession session(argv, changes, folder);
    std::size_t seen = 0;
    for (const auto& answer : answers) {
        EXPECT_TRUE(session.waitForOutput(answer.after, seen)) << "no " << answer.after << " in " << session.output();
        seen = session.output().size();
        session.type(answer.keys);
    }
    TerminalRun run;
    run.status = session.waitForExit().value_or(-1);
    run.output = session.output();
    const termios before = session.modesBefore(), after = session.modesNow();
    run.modesKept = before.c_iflag == after.c_iflag && before.c_oflag == after.c_oflag &&
                    before.c_lflag == after.c_lflag && std::memcmp(before.c_cc, after.c_cc, sizeof before.c_cc) == 0;
    return run;
}

}  // namespace flightplan::testing
