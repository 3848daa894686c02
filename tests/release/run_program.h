#pragma once
// Runs a program with pipes on all three standard streams and collects what
// it wrote; the child gets no terminal of its own.
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace flightplan::test {

struct Outcome {
    std::string out;
    std::string err;
    int status = -1;  // exit status, or 128 + signal
};

struct Invocation {
    std::vector<std::string> argv;  // argv[0] is the path to run
    std::string input;
    std::vector<std::string> environment;  // extra NAME=value entries
    std::string stdoutPath;                // when set, stdout goes to this file
    std::string workingDirectory;          // when set, the child starts there
    bool stdoutClosed = false;             // the program starts without stdout
};

Outcome runProgram(const Invocation& invocation);

// The folder of the built programs (FLIGHTPLAN_BIN_DIR).
std::string binDir();

using support::TempFolder;
using support::contentsOf;

}  // namespace flightplan::test
