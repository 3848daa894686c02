#pragma once
// The programs' command line: no arguments runs the dialogue; --help and
// --version answer on standard output; anything else is a usage error.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace flightplan {

// Called first by the run frame, before the terminal is touched.
// Returns nullopt when the dialogue should run (no arguments), otherwise the
// exit status: 0 after --help or --version, 2 for any other argument (with a
// message on standard error pointing to --help), 1 when the answer could not
// be written to standard output. The version comes from the program, since
// only the programs are built with it.
std::optional<int> handleCommandLine(std::string_view programName, std::string_view version, int argc,
                                     char** argv);

// The line on standard error when standard output did not take the
// program's text, with the system's word for why.
std::string writeErrorLine(std::string_view programName, std::string_view cause);

// The same with the two streams given, for tests.
std::optional<int> handleCommandLine(std::string_view programName, std::string_view version, int argc,
                                     char** argv, std::FILE* out, std::FILE* err);

}  // namespace flightplan
