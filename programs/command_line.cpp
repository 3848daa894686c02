/*
 * Turns the program's arguments into one of four outcomes: a usage error, the help text, the
 * version, or answers handed on to the dialogue. Parser walks the arguments once, looks options up
 * in one table and gathers the flags, the answers and the first complaint in a Request;
 * handleCommandLine then acts on the complaint first, then help, then version. The caller's
 * answers are filled only when none of these applies, so a returned status leaves them as they
 * were. Texts asked for go to `out`, complaints and write errors to `err`.
 */
#include "programs/command_line.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/argument_text.h"
#include "platform/file_services.h"

namespace flightplan {

namespace {

constexpr int usageErrorStatus = 2;
constexpr int writeErrorStatus = 1;

// The literals on both sides of the #ifdef join into one, so the shared part ends in a space and
// the platform's sentence goes on in the same line. The newline in front leaves a blank line after
// the program's own help text.
constexpr std::string_view exitStatusHelp =
    "\n"
    "Exit status: 0 after a complete run; the code of the run-time error after an\n"
    "\"Error\" report (5 to 242); 1 when this text, the version or the final screen\n"
    "could not be written to standard output, or an internal failure stopped the\n"
    "run; 2 for a wrong option. "
#ifdef FLIGHTPLAN_WINDOWS_TEXTS
    "Ctrl+C, Ctrl+Break and closing the console window end\n"
    "the run with the console restored and the status of an interrupted program,\n"
    "0xC000013A.\n"
#else
    "Ctrl+C, SIGTERM, SIGHUP and every other signal\n"
    "that ends a process end the run with the terminal restored and the signal's\n"
    "own status.\n"
#endif
    ;

// Where the whole dialogue is told: the manual page, or the Windows
// edition's text of it beside the program.
std::string manualPointer(std::string_view programName) {
#ifdef FLIGHTPLAN_WINDOWS_TEXTS
    return "\nSee " + std::string(programName) + ".txt, beside the program, for the whole dialogue.\n";
#else
    static_cast<void>(programName);
    return "\nSee the manual page for the whole dialogue.\n";
#endif
}

enum class Action : std::uint8_t { help, version, answer };

struct Option {
    std::string_view name;
    char letter;  // 0: no short form
    Action action;
    // Null unless the action is answer; take() follows it only in that case.
    std::optional<std::string> Answers::*answer;
    bool fileOnly;
};

// take() finds an option's place in seen_ by its address, so an option must be passed on by
// reference into this array, never as a copy. usage() and the help texts name the options
// separately and don't follow a change here.
constexpr std::array options{
    Option{"file", 'f', Action::answer, &Answers::file, true},
    Option{"code", 'c', Action::answer, &Answers::code, false},
    Option{"count", 'n', Action::answer, &Answers::count, false},
    Option{"help", 'h', Action::help, nullptr, false},
    Option{"version", 0, Action::version, nullptr, false},
};

platform::FileFault writeAll(platform::Handle handle, std::string_view text) {
    return platform::FileServices{}.writeAll(handle, text.data(), text.size()).fault;
}

// A user's argument may hold anything, terminal control sequences included:
// only printable ASCII is echoed as it is.
std::string printable(std::string_view argument) {
    std::string shown;
    for (const char c : argument) {
        // A plain char may be signed: without the cast, byte E9h could be negative and come out as
        // \xFF instead of \xE9.
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is escaped too, so a typed \x1B, shown as \x5Cx1B, can't be taken for a
        // real ESC byte, shown as \x1B.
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

std::string usage(std::string_view name, Asks asks) {
    std::string text = "Usage: " + std::string(name);
    if (asks == Asks::fileNameFirst) text += " [-f NAME]";
    text += " [-c CODE] [-n COUNT]\n       " + std::string(name) + " -h | --help | --version\n";
    return text;
}

// What the arguments asked for, or the complaint about them.
struct Request {
    bool help = false;
    bool version = false;
    Answers answers;
    std::string complaint;
};

class Parser {
public:
    Parser(Asks asks, int argc, char** argv) : asks_(asks), args_(platform::commandLineArguments(argc, argv)) {}

    Request parse() {
        while (next_ < args_.size() && request_.complaint.empty()) {
            // Moves on before the argument is looked at, so next_ already names the one that may
            // be an option's value.
            const std::string_view arg = args_[next_++];
            if (arg == "--") {
                if (next_ < args_.size()) complain("unexpected argument '" + printable(args_[next_]) + "'");
                break;
            }
            if (arg.starts_with("--")) {
                longOption(arg.substr(2));
            } else if (arg.size() > 1 && arg.front() == '-') {
                shortOptions(arg.substr(1));
            } else {
                // A lone "-" and an empty argument end up here too.
                complain("unexpected argument '" + printable(arg) + "'");
            }
        }
        return request_;
    }

private:
    // An option not offered is skipped in both lookups, so it is reported as unknown and can't
    // make an abbreviation ambiguous.
    bool offered(const Option& option) const { return !option.fileOnly || asks_ == Asks::fileNameFirst; }

    void complain(std::string complaint) {
        if (request_.complaint.empty()) request_.complaint = std::move(complaint);
    }

    // The exact name, or the one option it abbreviates. `given` is the
    // argument after its "--", as a complaint shows it.
    const Option* findLong(std::string_view name, std::string_view given) {
        std::vector<const Option*> matches;
        for (const Option& option : options) {
            if (!offered(option)) continue;
            if (option.name == name) return &option;
            // The empty name in "--=x" would start every option's name; left out here, it is
            // unrecognized instead of ambiguous. "co" matches code and count, "cod" only code.
            if (!name.empty() && option.name.starts_with(name)) matches.push_back(&option);
        }
        if (matches.size() == 1) return matches.front();
        if (matches.empty()) {
            complain("unrecognized option '--" + printable(given) + "'");
        } else {
            std::string complaint = "option '--" + printable(given) + "' is ambiguous; possibilities:";
            for (const Option* match : matches) complaint += " '--" + std::string(match->name) + "'";
            complain(complaint);
        }
        return nullptr;
    }

    void longOption(std::string_view body) {
        // Only the first '=' splits: --code=a=b gives the value "a=b". Without one, find returns
        // npos and substr takes the whole body as the name.
        const auto equals = body.find('=');
        const Option* option = findLong(body.substr(0, equals), body);
        if (option == nullptr) return;
        const std::string shown = "--" + std::string(option->name);
        if (option->action != Action::answer) {
            if (equals != std::string_view::npos) return complain("option '" + shown + "' doesn't allow an argument");
            return take(*option, shown, {});
        }
        // --code= gives an empty answer, which counts as given and doesn't reach for the next
        // argument.
        if (equals != std::string_view::npos) return take(*option, shown, std::string(body.substr(equals + 1)));
        if (next_ >= args_.size()) return complain("option '" + shown + "' requires an argument");
        take(*option, shown, std::string(args_[next_++]));
    }

    // A cluster such as -h or -c1234: a letter with a value takes the rest
    // of the cluster, or else the next argument, whatever it starts with.
    void shortOptions(std::string_view letters) {
        // -hc12 takes h, then c with the value "12". An '=' has no meaning here: -c=5 gives the
        // value "=5".
        for (std::size_t at = 0; at < letters.size(); ++at) {
            const Option* option = nullptr;
            for (const Option& candidate : options)
                if (candidate.letter != 0 && candidate.letter == letters[at] && offered(candidate)) option = &candidate;
            if (option == nullptr) return complain("invalid option -- '" + printable(letters.substr(at, 1)) + "'");
            const std::string shown{'-', option->letter};
            if (option->action != Action::answer) {
                // In -hh the second take() complains while the loop goes on; complain() keeps the
                // first complaint, so a bad letter after it can't replace it.
                take(*option, shown, {});
                continue;
            }
            if (at + 1 < letters.size()) return take(*option, shown, std::string(letters.substr(at + 1)));
            if (next_ >= args_.size()) return complain("option requires an argument -- '" + shown.substr(1) + "'");
            return take(*option, shown, std::string(args_[next_++]));
        }
    }

    void take(const Option& option, const std::string& shown, std::optional<std::string> value) {
        // Repeats are counted by option, not by spelling: -c 1 --code 2 is refused.
        bool& seen = seen_[static_cast<std::size_t>(&option - options.data())];
        if (seen) return complain("option '" + shown + "' given twice");
        seen = true;
        switch (option.action) {
        case Action::help:
            request_.help = true;
            break;
        case Action::version:
            request_.version = true;
            break;
        case Action::answer:
            // The value is present here: longOption and shortOptions pass an empty one only for
            // options whose action is not answer.
            request_.answers.*option.answer = platform::argumentText(*value);
            break;
        }
    }

    Asks asks_;
    std::vector<std::string> args_;
    // Index of the first argument not yet read. It starts at 0, so args_ must not hold the
    // program's name: parse() would refuse it as an unexpected argument.
    std::size_t next_ = 0;
    std::array<bool, options.size()> seen_{};
    Request request_;
};

int answer(std::string_view programName, std::string_view text, platform::Handle out, platform::Handle err) {
    const platform::FileFault fault = writeAll(out, text);
    if (fault == platform::FileFault::none) return 0;
    std::string message{programName};
    message += ": write error: ";
    message += platform::faultText(fault);
    message += '\n';
    // The returned status already tells of the failure, so a fault in this second write is not
    // looked at.
    writeAll(err, message);
    return writeErrorStatus;
}

// Joins the complaint, the usage and the hint into one string for a single write, and returns 2
// whether or not that write succeeds.
int usageError(std::string_view programName, Asks asks, std::string_view complaint, platform::Handle err) {
    std::string message{programName};
    message += ": ";
    message += complaint;
    message += '\n';
    message += usage(programName, asks);
    message += "Try '";
    message += programName;
    message += " --help' for more information.\n";
    writeAll(err, message);
    return usageErrorStatus;
}

}  // namespace

std::optional<int> handleCommandLine(const Program& program, Asks asks, std::string_view version, int argc, char** argv,
                                     Answers& answers, platform::Handle out, platform::Handle err) {
    const std::string_view programName = program.name;
    Request request = Parser(asks, argc, argv).parse();
    // A complaint wins over help: --help followed by an unknown option reports that option and
    // prints no help text.
    if (!request.complaint.empty()) return usageError(programName, asks, request.complaint, err);
    if (request.help) {
        std::string text = usage(programName, asks) + "\n";
        text += program.helpText;
        text += exitStatusHelp;
        text += manualPointer(programName);
        return answer(programName, text, out, err);
    }
    if (request.version)
        return answer(programName, std::string(programName) + " " + std::string(version) + "\n", out, err);
    answers = std::move(request.answers);
    return std::nullopt;
}

}  // namespace flightplan
