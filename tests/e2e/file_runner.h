#pragma once
// Runs flightplan-file without a terminal: the typed lines come through a
// pipe, the working directory is the test's folder, and the child may get
// limits or a closed pipe as standard output before the program starts.
#include <string>
#include <vector>

#include <sys/resource.h>

namespace flightplan::testing {

struct FileRun {
    std::string folder;  // working directory
    std::string input;   // what is typed, LF after each answer
    rlim_t fileSizeLimit = RLIM_INFINITY;
    // Set once the program waits for its first answer: the loader needs a
    // descriptor of its own before that.
    rlim_t openFileLimitWhenAsked = RLIM_INFINITY;
    bool permissionsBind = false;  // root runs it without writing through permission bits
    bool closedOutput = false;   // standard output is a pipe whose reader has gone
    int terminateAfterMs = -1;   // SIGTERM this long after the answers are typed
    int killAfterMs = -1;        // SIGKILL if still running this long after them
    std::vector<std::string> environment;  // NAME=value entries added
};

struct FileRunResult {
    std::string out;  // standard output: the final screen, or the plan through "CONS:"
    int status = -1;  // exit status, or 128 + the signal
};

FileRunResult runFlightplanFile(const FileRun& run);

// The final screen's row that holds `text`, or "" when there is none.
std::string rowWith(const std::string& screen, const std::string& text);

}  // namespace flightplan::testing
