/*
 * Checks the signal handlers in forked child processes, because the tests change signal
 * dispositions and a resource limit, and one of them ends by a signal. A failed gtest expectation
 * in a child would not reach the parent, so each child check leaves with its own exit code, and
 * the parent examines the wait status that `inChild` returns.
 */
#include "platform/signals.h"

#include <csignal>
#include <string>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace flightplan::platform {
namespace {

// Runs `body` in a child process; its wait status.
template <typename Body>
int inChild(Body body) {
    const pid_t child = fork();
    if (child == 0) {
        body();
        // Reaching this means the body found nothing wrong. `_exit` skips the exit handlers and
        // the stdio buffers inherited from the parent, which would otherwise run or be written
        // twice.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

TEST(Signals, EndingSignalsOnlyLeaveANoteUntilTheRunLooks) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        const int status = inChild([signal] {
            installSignalHandlers();
            std::raise(signal);
            std::raise(SIGTERM);  // the first one stays
            if (pendingTermination() != signal) _exit(10);
            try {
                throwIfInterrupted();
                _exit(11);
            } catch (const Interrupted& interrupted) {
                if (interrupted.signal != signal) _exit(12);
            }
            // The child must die of the noted signal itself. If this returned, the child would
            // exit with 0 and `WIFSIGNALED` would be false.
            endBySignal(signal);
        });
        ASSERT_TRUE(WIFSIGNALED(status)) << "signal " << signal << " status " << status;
        EXPECT_EQ(WTERMSIG(status), signal);
    }
}

TEST(Signals, ASignalIgnoredAtStartStaysIgnored) {
    const int status = inChild([] {
        // Set before the handlers are installed, as for a program started under `nohup`. SIGINT,
        // not ignored here, must still be noted.
        std::signal(SIGHUP, SIG_IGN);
        installSignalHandlers();
        std::raise(SIGHUP);
        if (pendingTermination() != 0) _exit(30);
        std::raise(SIGINT);
        if (pendingTermination() != SIGINT) _exit(31);
    });
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A write to a closed pipe and one past the file-size limit fail with an
// error number the file channel can report, instead of killing the run.
TEST(Signals, ClosedPipeAndFileSizeLimitBecomeWriteErrors) {
    const support::TempFolder folder;
    const std::string name = folder.file("limited");
    const int status = inChild([&name] {
        installSignalHandlers();
        int ends[2];
        if (pipe(ends) != 0) _exit(20);
        // With no reader left, a write raises SIGPIPE, whose default action ends the process.
        close(ends[0]);
        if (write(ends[1], "x", 1) != -1 || errno != EPIPE) _exit(21);

        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        // One byte for both limits: the two-byte write stores only "x" and returns 1, and the next
        // write has no room left and fails.
        const rlimit limit{1, 1};
        if (fd < 0 || setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(22);
        if (write(fd, "xy", 2) != 1) _exit(23);
        if (write(fd, "z", 1) != -1 || errno != EFBIG) _exit(24);
    });
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace flightplan::platform
