#pragma once
// A pseudo terminal standing for a serial line: a program opens its terminal
// side by name, and the test reads at the far end what came down the line.
// The test holds the terminal side open too, so the line outlives the
// program's close and keeps what was not read yet (some 20 kB on Linux: a
// longer output needs a reader while the program runs).
#include <string>
#include <string_view>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

namespace flightplan::support {

class PtyLine {
public:
    PtyLine() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
        terminal_ = ::ptsname(master_);
        held_ = ::open(terminal_.c_str(), O_RDWR | O_NOCTTY);
    }
    ~PtyLine() {
        ::close(held_);
        ::close(master_);
    }
    PtyLine(const PtyLine&) = delete;
    PtyLine& operator=(const PtyLine&) = delete;

    // Empty when the line could not be made.
    const std::string& terminal() const { return terminal_; }

    // Every byte the line carried since the last call, all of it, once the
    // programs that wrote them have ended. A pty hands a write on to its far
    // end some time after the write returned, so what can be read at once may
    // be only part of it. A mark written down the line here comes after every
    // byte written before it: the reading ends where the mark arrives.
    std::string received() {
        if (held_ < 0 || ::write(held_, mark.data(), mark.size()) != static_cast<ssize_t>(mark.size())) return {};
        std::string bytes;
        char buffer[4096];
        while (!bytes.ends_with(mark)) {
            pollfd watch{master_, POLLIN, 0};
            // Only a line that lost the mark waits this long, and then the
            // test fails on the bytes it got.
            if (::poll(&watch, 1, 30000) <= 0) return bytes;
            const ssize_t got = ::read(master_, buffer, sizeof buffer);
            if (got <= 0) return bytes;
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
        bytes.resize(bytes.size() - mark.size());
        return bytes;
    }

private:
    // Bytes no plan holds, which no output setting of a line changes.
    static constexpr std::string_view mark{"\x1d\x1e\x1d"};

    int master_ = -1;
    int held_ = -1;
    std::string terminal_;
};

}  // namespace flightplan::support
