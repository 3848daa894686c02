#pragma once
// The built programs on a pseudo terminal of their own (support::runOnTerminal),
// as this folder's tests read a run: everything the terminal got, its text,
// the exit status and whether the terminal's settings were kept.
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
                                const std::string& folder, const std::vector<support::Answer>& answers) {
    changes.emplace_back("FLIGHTPLAN_TONE", "off");
    const support::TerminalRun run = support::runOnTerminal(argv, changes, folder, answers);
    EXPECT_TRUE(run.unseen.empty()) << "no " << run.unseen << " in " << run.result.out;
    return {run.result.out, run.result.timedOut ? -1 : run.result.status, run.modesKept()};
}

}  // namespace flightplan::testing
