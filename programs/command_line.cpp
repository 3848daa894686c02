#include "programs/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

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

// Writes all of `text` to `stream`; false when the stream refused it.
bool writeAll(std::FILE* stream, std::string_view text) {
    const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    return std::fflush(stream) == 0 && written && !std::ferror(stream);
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

int answer(std::string_view programName, std::string_view text, std::FILE* out, std::FILE* err) {
    if (writeAll(out, text)) return 0;
    const int cause = errno;
    std::string message{programName};
    message += ": write error";
    if (cause != 0) message += std::string{": "} + std::strerror(cause);
    message += '\n';
    writeAll(err, message);
    return writeErrorStatus;
}

int usageError(std::string_view programName, std::string_view complaint, std::FILE* err) {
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
                                     std::FILE* out, std::FILE* err) {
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
    errno = 0;
    return answer(programName, text, out, err);
}

}  // namespace flightplan
