/*
 * Answers the command line before any dialogue starts. The longer handleCommandLine judges the
 * arguments, puts the whole answer together in one string and passes it to answer, which writes it
 * to the output stream and turns to the error stream if that fails. Arguments it does not accept
 * go through printable into usageError. Each path ends in a value: nullopt lets the dialogue run,
 * a number is the exit status.
 */
#include "textio/frame/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace flightplan {

namespace {

// Both statuses lie below 5, the lowest run-time error code, so a script can tell them from an
// "Error" report.
constexpr int usageErrorStatus = 2;
constexpr int writeErrorStatus = 1;

constexpr std::string_view screenHelp =
    "Shows a reproducible flight plan on the terminal. It asks for a generation\n"
    "code (-32768 to 32767) and a number of waypoints, clears the screen and lists\n"
    "the star systems, closed by the code and a line of dashes. The same code and\n"
    "count always give the same plan.\n"
    "\n"
    "The answers may come from a pipe or a file, one per line:\n"
    "  printf '1234\\n5\\n' | flightplan-screen\n"
    "When standard output is not the terminal, the final screen is also written\n"
    "to it as text.\n"
    "\n"
    "Environment:\n"
    "  FLIGHTPLAN_TONE  the beep: auto (default), speaker, audio, bell or off\n"
    "  87               T or Y: hardware arithmetic where present; F or N: software\n"
    "                   arithmetic (the results are the same)\n"
    "  CGASNOWCHK       read for compatibility; no effect on a terminal\n";

constexpr std::string_view fileHelp =
    "Writes a reproducible flight plan into a file or onto a device. It asks for a\n"
    "file name, a generation code (-32768 to 32767) and a number of waypoints,\n"
    "writes the plan with CR LF line ends and tells under which name it was saved.\n"
    "The same code and count always give the same plan.\n"
    "\n"
    "Names taken in place of a file name, in any letter case:\n"
    "  CONS:           standard output, e.g. into a pipe\n"
    "  SCRN:           the screen\n"
    "  NULL:           nowhere\n"
    "  KYBD:           refused with error 54\n"
    "  LPT1: to LPT3:  printer n: /dev/lp0 to /dev/lp2, or FLIGHTPLAN_LPTn\n"
    "  COM1: to COM4:  serial port n: /dev/ttyS0 to /dev/ttyS3, or FLIGHTPLAN_COMn;\n"
    "                  options may follow the colon; a comma ends a typed name,\n"
    "                  so type them in double quotes: \"COM1:9600,N,8,1\"\n"
    "\n"
    "The answers may come from a pipe or a file, one per line:\n"
    "  printf 'plan.txt\\n1234\\n5\\n' | flightplan-file\n"
    "\n"
    "Environment:\n"
    "  FLIGHTPLAN_LPT1 to FLIGHTPLAN_LPT3  where a printer name goes: a device or\n"
    "                   file path, or |command, e.g. '|lp' for the print spooler\n"
    "  FLIGHTPLAN_COM1 to FLIGHTPLAN_COM4  the device of a serial port name\n"
    "  FLIGHTPLAN_TONE  the beep: auto (default), speaker, audio, bell or off\n"
    "  87               T or Y: hardware arithmetic where present; F or N: software\n"
    "                   arithmetic (the results are the same)\n"
    "  CGASNOWCHK       read for compatibility; no effect on a terminal\n";

// Appended to either program's help; the leading newline sets it off with a blank line, as the
// texts before it end in a line break.
constexpr std::string_view exitStatusHelp =
    "\n"
    "Exit status: 0 after a complete run; the code of the run-time error after an\n"
    "\"Error\" report (5 to 242); 2 for an unknown argument. Ctrl+C, SIGTERM,\n"
    "SIGHUP and every other signal that ends a process end the run with the\n"
    "terminal restored and the signal's own status.\n"
    "\n"
    "See the manual page for the whole dialogue.\n";

struct ProgramHelp {
    std::string_view name;
    std::string_view text;
};

// Names are compared exactly, so an entry must spell the name as the program passes it in;
// otherwise --help shows just the usage line and the exit status part.
constexpr ProgramHelp programHelp[] = {
    {"flightplan-screen", screenHelp},
    {"flightplan-file", fileHelp},
};

std::string_view helpFor(std::string_view programName) {
    for (const auto& entry : programHelp)
        if (entry.name == programName) return entry.text;
    return {};
}

// Writes all of `text` to `stream`; false when the stream refused it.
bool writeAll(std::FILE* stream, std::string_view text) {
    // A short text can sit in the stream's buffer, so a full disk may show up in the flush and not
    // in fwrite. The flush stands first in the condition below so that it runs even after a short
    // write.
    const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    return std::fflush(stream) == 0 && written && !std::ferror(stream);
}

// A user's argument may hold anything, terminal control sequences included:
// only printable ASCII is echoed as it is.
std::string printable(std::string_view argument) {
    std::string shown;
    for (const char c : argument) {
        // Through unsigned char a byte above 0x7F stays positive even where char is signed, and
        // prints as two hex digits: 0xE9 becomes \xE9.
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is escaped too, so that a real escape byte, shown as \x1B, differs from
        // those four characters typed, shown as \x5Cx1B.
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
    // Saved at once, since building the message may change errno.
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
    // A failure here has nowhere left to be told; the status still reports the wrong usage.
    writeAll(err, message);
    return usageErrorStatus;
}

}  // namespace

std::optional<int> handleCommandLine(std::string_view programName, std::string_view version, int argc,
                                     char** argv, std::FILE* out, std::FILE* err) {
    // Also covers an argc of 0, where argv[1] must not be read.
    if (argc <= 1) return std::nullopt;
    const std::string_view first = argv[1];
    const bool help = first == "--help" || first == "-h";
    const bool known = help || first == "--version";
    // The first argument is judged before the count: "--foo bar" complains about --foo, "--help
    // bar" about bar.
    if (!known) return usageError(programName, "unknown argument '" + printable(first) + "'", err);
    if (argc > 2) return usageError(programName, "unexpected argument '" + printable(argv[2]) + "'", err);

    std::string text{programName};
    if (!help) {
        text += ' ';
        text += version;
        text += '\n';
    } else {
        text = "Usage: " + text + " [-h | --help | --version]\n\n";
        text += helpFor(programName);
        text += exitStatusHelp;
    }
    // Reset so that an older error is not given as the reason when the write fails without setting
    // errno; 0 leaves the reason out.
    errno = 0;
    return answer(programName, text, out, err);
}

std::optional<int> handleCommandLine(std::string_view programName, std::string_view version, int argc,
                                     char** argv) {
    return handleCommandLine(programName, version, argc, argv, stdout, stderr);
}

}  // namespace flightplan
