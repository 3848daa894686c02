#pragma once
// Runs a program as a script would: standard input from a pipe that ends
// after the given bytes, standard output and error into pipes, no terminal
// (the child starts a session of its own), and the exit status.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace flightplan::support {

// This build's folder. Only this source is compiled knowing it, so that the
// test sources compile the same in every build folder (and a compile cache
// shares them between the plain and the sanitizer pass).
std::string buildFolder();
// Whether this build's programs carry the sanitizers' runtime (which takes
// descriptors and holds freed memory back for a while).
bool programsSanitized();
// The folder of the built programs: FLIGHTPLAN_BIN_DIR as ctest sets it, else
// this build's own.
std::string programFolder();

// The path of the built program `name`, e.g. "flightplan-file".
std::string builtProgram(std::string_view name);

// The folder of the Windows edition's built programs: FLIGHTPLAN_WINDOWS_BIN_DIR
// as the Windows pass sets it, else "" (no Windows edition to run).
std::string windowsProgramFolder();

// The path of the Windows edition's program `name`, e.g. "flightplan-file".
std::string windowsProgram(std::string_view name);

// NAME, value; set over the test's own environment.
using Environment = std::vector<std::pair<std::string, std::string>>;

struct Outcome;

struct Invocation {
    std::vector<std::string> argv;  // argv[0] is the path to run, or a name looked up in PATH
    std::string input;              // standard input's bytes, then its end
    Environment environment;
    bool silent = true;                                          // FLIGHTPLAN_TONE=off, unless `environment` sets it
    std::string workingDirectory;                                // when set, the child starts there
    std::chrono::milliseconds limit = std::chrono::seconds(60);  // then the run is killed

    // What some tests set up around the program.
    std::string stdoutPath;                      // when set, standard output goes to this file
    bool closedOutput = false;                   // standard output is a pipe whose reader has gone
    bool noStandardOutput = false;               // the program starts with standard output closed
    std::optional<std::uint64_t> fileSizeLimit;  // RLIMIT_FSIZE, in bytes
    bool permissionsBind = false;                // root runs it without writing through permission bits
    // RLIMIT_NOFILE, set once the program first waits for input: the loader
    // needs descriptors of its own before that.
    std::optional<unsigned> openFileLimitWhenAsked;
    // SIGTERM this long after the whole input has been taken.
    std::optional<std::chrono::milliseconds> terminateAfter;
    // SIGTERM once this holds, asked about every 20 ms after the whole input
    // has been taken, with what the run has written so far.
    std::function<bool(const Outcome&)> terminateWhen;
};

struct Outcome {
    std::string out;
    std::string err;
    int status = -1;  // exit status, or 128 + the signal
    int signal = 0;   // the signal that ended the run, or 0
    bool timedOut = false;
};

Outcome runProgram(const Invocation& invocation);

// Sets the outcome's status and signal from what waitpid reported.
void recordEnd(Outcome& outcome, int waitStatus);

// `argv` with nothing on standard input.
Outcome runCommand(std::vector<std::string> argv);

// The built program `name` with `input` on standard input.
Outcome runBuilt(std::string_view name, std::string input, Environment environment = {},
                 std::string workingDirectory = {});

}  // namespace flightplan::support
