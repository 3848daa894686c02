#pragma once
// The programs' command line: no arguments runs the dialogue; --help and
// --version answer on standard output; anything else is a usage error.
#include <optional>
#include <string_view>

#include "platform/file_services.h"
#include "textio/frame/run_frame.h"

namespace flightplan {

// Returns nullopt when the dialogue should run (no arguments), otherwise the
// exit status: 0 after --help or --version, 2 for any other argument (with a
// message on standard error pointing to --help), 1 when the answer could not
// be written to standard output.
std::optional<int> handleCommandLine(const Program& program, std::string_view version, int argc, char** argv,
                                     platform::Handle out = platform::standardOutput(),
                                     platform::Handle err = platform::standardError());

// A program's entry: its command line first, before the terminal is touched,
// then the run. Only the programs are built with their version.
#ifdef FLIGHTPLAN_VERSION
inline int enterProgram(int argc, char** argv, const Program& program) {
    if (const auto status = handleCommandLine(program, FLIGHTPLAN_VERSION, argc, argv)) return *status;
    return startUp(program);
}
#endif

}  // namespace flightplan
