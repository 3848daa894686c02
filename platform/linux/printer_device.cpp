#include "platform/printer_device.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <initializer_list>

#include <fcntl.h>
#include <linux/lp.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/signals.h"
#include "platform/linux/tick_wait.h"

extern char** environ;

namespace flightplan::platform {

namespace {

int openPath(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int queryLpStatus(int handle, int* statusByte) { return ::ioctl(handle, LPGETSTATUS, statusByte); }
void tick() { waitOneTick(); }

constexpr PrinterCalls systemCalls{openPath, ::write, queryLpStatus, ::close, tick};

bool retryLater(int error) noexcept { return error == ENXIO || error == EAGAIN || error == EBUSY; }

PrinterFault faultFromErrno(int error) noexcept {
    switch (error) {
        case ENOSPC: return PrinterFault::outOfPaper;  // the lp driver's word for it
        case EAGAIN: return PrinterFault::timeout;
        default: return PrinterFault::ioError;
    }
}

// The command's standard input is the pipe; its output is discarded so it
// cannot write over the console, its error output stays where ours goes.
// Signals we ignore (SIGPIPE) are set back to their default for the command.
pid_t spawnCommand(const std::string& command, int input) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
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
    const int failed = posix_spawn(&child, shell, &actions, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : child;
}

}  // namespace

PrinterBinding printerBindingFrom(int printer, const char* value) {
    if (value == nullptr || *value == '\0')
        return {false, true, "/dev/lp" + std::to_string(printer - 1)};
    if (*value == '|') return {true, false, value + 1};
    return {false, false, value};
}

PrinterBinding printerBinding(int printer) {
    const std::string name = "FLIGHTPLAN_LPT" + std::to_string(printer);
    return printerBindingFrom(printer, std::getenv(name.c_str()));
}

PrinterStatus decodePrinterStatus(int statusByte) noexcept {
    if (statusByte & LP_POUTPA) return {PrinterFault::outOfPaper, false};
    if (!(statusByte & LP_PERRORP)) return {PrinterFault::ioError, false};
    return {PrinterFault::none, (statusByte & LP_PBUSY) && (statusByte & LP_PSELECD)};
}

const PrinterCalls& systemPrinterCalls() noexcept { return systemCalls; }

PrinterDevice::~PrinterDevice() {
    if (handle_ >= 0) calls_->close(handle_);
    // A command left running here finishes on its own once its input ends.
}

bool PrinterDevice::waitedAnotherTick(unsigned& waited) {
    if (waited++ == printerTimeoutTicks) return false;
    calls_->waitTick();
    throwIfInterrupted();
    return true;
}

// The exit of a command whose input has been closed, up to the printer
// time-out; one still running then is left to finish on its own. A signal
// that asks the run to end stops the wait the same way.
PrinterFault PrinterDevice::waitForCommand(pid_t child) {
    for (unsigned waited = 0;;) {
        int status = 0;
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? PrinterFault::none : PrinterFault::ioError;
        if (ended < 0 && errno != EINTR) return PrinterFault::ioError;
        if (!waitedAnotherTick(waited)) return PrinterFault::timeout;
    }
}

PrinterFault PrinterDevice::open(const PrinterBinding& binding) {
    if (handle_ >= 0) return PrinterFault::none;
    if (binding.isCommand) {
        if (binding.target.find_first_not_of(" \t") == std::string::npos) return PrinterFault::timeout;
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) return PrinterFault::timeout;
        command_ = spawnCommand(binding.target, ends[0]);
        ::close(ends[0]);
        if (command_ < 0) {
            ::close(ends[1]);
            return PrinterFault::timeout;
        }
        ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
        handle_ = ends[1];
        return PrinterFault::none;
    }
    // Non-blocking, so a FIFO without a reader and a busy device come back at
    // once instead of hanging: they are tried again each tick until time-out.
    int flags = O_WRONLY | O_APPEND | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    if (!binding.isDefault) flags |= O_CREAT;
    for (unsigned waited = 0;;) {
        handle_ = calls_->open(binding.target.c_str(), flags, 0666);
        if (handle_ >= 0) return PrinterFault::none;
        if (errno == ENOSPC) return PrinterFault::outOfPaper;
        if (errno == EINTR) {
            throwIfInterrupted();
            continue;
        }
        if (!retryLater(errno) || !waitedAnotherTick(waited)) return PrinterFault::timeout;
    }
}

PrinterFault PrinterDevice::waitUntilReady() {
    for (unsigned waited = 0;;) {
        int statusByte = 0;
        if (calls_->queryStatus(handle_, &statusByte) < 0) return PrinterFault::none;  // no status to ask
        const PrinterStatus status = decodePrinterStatus(statusByte);
        if (status.fault != PrinterFault::none || status.ready) return status.fault;
        if (!waitedAnotherTick(waited)) return PrinterFault::timeout;
    }
}

PrinterFault PrinterDevice::send(std::string_view bytes) {
    const PrinterFault fault = sendAll(bytes);
    if (fault == PrinterFault::timeout) stalled_ = true;
    return fault;
}

PrinterFault PrinterDevice::sendAll(std::string_view bytes) {
    if (handle_ < 0) return PrinterFault::timeout;
    unsigned waited = 0;
    while (!bytes.empty()) {
        if (const PrinterFault fault = waitUntilReady(); fault != PrinterFault::none) return fault;
        const ssize_t written = calls_->write(handle_, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
            waited = 0;
            continue;
        }
        if (written < 0 && errno == EINTR) {
            throwIfInterrupted();
            continue;
        }
        if (written == 0 || errno == EAGAIN) {
            if (!waitedAnotherTick(waited)) return PrinterFault::timeout;
            continue;
        }
        return faultFromErrno(errno);
    }
    return PrinterFault::none;
}

PrinterFault PrinterDevice::close() {
    PrinterFault fault = PrinterFault::none;
    if (handle_ >= 0) {
        if (calls_->close(handle_) != 0 && errno != EINTR) fault = PrinterFault::ioError;
        handle_ = -1;
    }
    if (command_ > 0) {
        const pid_t child = command_;
        command_ = -1;
        // When the run is already ending by a signal, or the command has
        // already timed out taking its bytes, it is not waited for: it sees
        // the end of its input and finishes by itself.
        if (pendingTermination() == 0 && !stalled_) {
            const PrinterFault exit = waitForCommand(child);
            if (fault == PrinterFault::none) fault = exit;
        }
    }
    stalled_ = false;
    return fault;
}

}  // namespace flightplan::platform
