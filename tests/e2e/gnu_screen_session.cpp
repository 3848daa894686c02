#include "e2e/gnu_screen_session.h"

#include <fstream>
#include <sstream>

#include "support/program_run.h"

namespace flightplan::support {

namespace {

constexpr char sessionName[] = "fp";

// Its sockets in the session's folder (GNU screen wants it private), a
// scrollback that holds a whole test, nothing of its own on the screen.
std::string inGnuScreen(const std::string& command) {
    return "mkdir -m 700 screens && printf 'defscrollback 20000\\nstartup_message off\\nhardstatus off\\n' > "
           "screen.conf && SCREENDIR=\"$PWD/screens\" exec screen -c screen.conf -S " +
           std::string(sessionName) + " /bin/sh -c " + shellQuote(command);
}

}  // namespace

GnuScreenSession::GnuScreenSession(int width, int height, const std::string& command)
    : pane_(width, height, inGnuScreen(command)) {}

GnuScreenSession::~GnuScreenSession() {
    try {
        screen({"-X", "quit"});
    } catch (...) {
    }
}

std::string GnuScreenSession::screen(const std::vector<std::string>& arguments) const {
    Invocation invocation;
    invocation.argv = {"env", "SCREENDIR=" + pane_.folder() + "/screens", "screen", "-S", sessionName};
    invocation.argv.insert(invocation.argv.end(), arguments.begin(), arguments.end());
    return runProgram(invocation).out;
}

std::vector<std::string> GnuScreenSession::history() const {
    const std::string file = pane_.folder() + "/hardcopy";
    screen({"-X", "hardcopy", "-h", file});
    // GNU screen takes its commands in order and answers a query only after
    // the ones before it: the copy is whole then.
    screen({"-Q", "title"});
    std::ifstream in(file);
    std::vector<std::string> rows;
    for (std::string row; std::getline(in, row);) {
        while (!row.empty() && row.back() == ' ') row.pop_back();
        rows.push_back(row);
    }
    return rows;
}

}  // namespace flightplan::support
