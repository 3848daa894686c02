#include "programs/command_line.h"

#include <cstdio>
#include <string>

#include "platform/file_services.h"

namespace flightplan {

namespace {

constexpr int usageErrorStatus = 2;
constexpr int writeErrorStatus = 1;

constexpr std::string_view exitStatusHelp =
    "\n"
    "Exit status: 0 after a complete run; the code of the run-time error after an\n"
    "\"Error\" report (5 to 242); 2 for an unknown argument. Ctrl+C, SIGTERM and\n"
    "SIGHUP end the run with the terminal restored and the signal's own status.\n"
    "\n"
    "See the manual page for the whole dialogue.\n";

platform::FileFault writeAll(platform::Handle handle, std::string_view text) {
    return platform::FileServices{}.writeAll(handle, text.data(), text.size()).fault;
}

// A user's argument may hold anything, terminal control sequences included:
// only printable ASCII is echoed as it is.
std::string printable(std::string_view argument) {
    std::string shown;
    for (const char c : argument) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            shown += c;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown += escaped;
        }
    }
    return shown;
}

int answer(std::string_view programName, std::string_view text, platform::Handle out, platform::Handle err) {
    const platform::FileFault fault = writeAll(out, text);
    if (fault == platform::FileFault::none) return 0;
    std::string message{programName};
    message += ": write error: ";
    message += platform::faultText(fault);
    message += '\n';
    writeAll(err, message);
    return writeErrorStatus;
}

int usageError(std::string_view programName, std::string_view complaint, platform::Handle err) {
    std::string message{programName};
    message += ": ";
    message += complaint;
    message += "\nTry '";
    message += programName;
    message += " --help' for more information.\n";
    writeAll(err, message);
    return usageErrorStatus;
}

}  // namespace

std::optional<int> handleCommandLine(const Program& program, std::string_view version, int argc, char** argv,
                                     platform::Handle out, platform::Handle err) {
    if (argc <= 1) return std::nullopt;
    const std::string_view programName = program.name;
    const std::string_view first = argv[1];
    const bool known = first == "--help" || first == "--version";
    if (!known) return usageError(programName, "unknown argument '" + printable(first) + "'", err);
    if (argc > 2) return usageError(programName, "unexpected argument '" + printable(argv[2]) + "'", err);

    std::string text{programName};
    if (first == "--version") {
        text += ' ';
        text += version;
        text += '\n';
    } else {
        text = "Usage: " + text + " [--help | --version]\n\n";
        text += program.helpText;
        text += exitStatusHelp;
    }
    return answer(programName, text, out, err);
}

}  // namespace flightplan
