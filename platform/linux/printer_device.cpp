#include "platform/printer_device.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <initializer_list>
#include <map>

#include <fcntl.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/file_services.h"
#include "platform/linux/descriptor.h"
#include "platform/linux/printer_errors.h"
#include "platform/linux/printer_status.h"
#include "platform/linux/tick_wait.h"
#include "platform/signals.h"

extern char** environ;

namespace flightplan::platform {

namespace {

Handle openPrinter(const char* path, bool create, PrinterCallFault* fault) {
    // O_APPEND keeps what a regular file already holds. With O_NONBLOCK a FIFO without a reader
    // fails with ENXIO, which printerOpenFault turns into notYet.
    int flags = O_WRONLY | O_APPEND | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    if (create) flags |= O_CREAT;
    const int descriptor = ::open(path, flags, 0666);
    if (descriptor >= 0) return handleOf(descriptor);
    *fault = printerOpenFault(errno);
    return Handle::none;
}

std::int64_t writePrinter(Handle handle, const char* bytes, std::size_t size, PrinterCallFault* fault) {
    const ssize_t written = ::write(descriptorOf(handle), bytes, size);
    if (written < 0) *fault = printerWriteFault(errno);
    return written;
}

std::optional<PrinterStatus> queryStatus(Handle handle) { return queryPrinterStatus(descriptorOf(handle)); }

// On EINTR Linux has already released the descriptor, so it counts as closed.
bool closePrinter(Handle handle) { return ::close(descriptorOf(handle)) == 0 || errno == EINTR; }

void tick() { waitOneTick(); }

constexpr PrinterCalls systemCalls{openPrinter, writePrinter, queryStatus, closePrinter, tick, lockIfRegularFile};

// The read end of each running command's pipe, kept here: what the pipe
// still holds once the command has ended is what it never took, however soon
// it ended (without it, a write into the pipe of a command that had already
// gone failed, and one just before did not).
std::map<pid_t, int>& commandPipes() {
    static std::map<pid_t, int> pipes;
    return pipes;
}

// Whether the ended command's pipe still held bytes; its read end is closed.
bool leftBytesUntaken(pid_t command) {
    const auto found = commandPipes().find(command);
    if (found == commandPipes().end()) return false;
    int unread = 0;
    const bool untaken = ::ioctl(found->second, FIONREAD, &unread) == 0 && unread > 0;
    ::close(found->second);
    commandPipes().erase(found);
    return untaken;
}

// Signals we ignore (SIGPIPE) are set back to their default for the command.
pid_t spawnCommand(const std::string& command, int input) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    // The copy made by dup2 lacks close-on-exec, so it stays open as the command's standard input.
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    // An ignored signal stays ignored across exec, unlike a caught one, which falls back to its
    // default.
    for (const int signal : {SIGPIPE, SIGXFSZ, SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, signal);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    char shell[] = "/bin/sh";
    char option[] = "-c";
    std::string text = command;
    char* const arguments[] = {shell, option, text.data(), nullptr};
    pid_t child = -1;
    // The result is an error number, not -1 with errno. A command the shell cannot find still
    // starts here and fails later through its exit status.
    const int failed = posix_spawn(&child, shell, &actions, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : child;
}

}  // namespace

// Printers count from 1, devices from 0: printer 1 is /dev/lp0.
std::string defaultPrinterPath(int printer) { return "/dev/lp" + std::to_string(printer - 1); }

const PrinterCalls& systemPrinterCalls() noexcept { return systemCalls; }

// The command runs under /bin/sh.
Handle startPrinterCommand(const std::string& command, Process& started) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return Handle::none;
    const pid_t child = spawnCommand(command, ends[0]);
    if (child < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return Handle::none;
    }
    commandPipes()[child] = ends[0];
    ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
    started = static_cast<Process>(child);
    return handleOf(ends[1]);
}

std::optional<PrinterFault> printerCommandExit(Process command) {
    int status = 0;
    pid_t ended;
    while ((ended = ::waitpid(static_cast<pid_t>(command), &status, WNOHANG)) < 0 && errno == EINTR) {
    }
    if (ended == 0) return std::nullopt;
    const bool untaken = leftBytesUntaken(static_cast<pid_t>(command));
    if (ended < 0 || untaken) return PrinterFault::ioError;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? PrinterFault::none : PrinterFault::ioError;
}

}  // namespace flightplan::platform
