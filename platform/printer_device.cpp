#include "platform/printer_device.h"

#include "platform/signals.h"

namespace flightplan::platform {

namespace {

PrinterFault faultOfWrite(PrinterCallFault fault) noexcept {
    return fault == PrinterCallFault::outOfPaper ? PrinterFault::outOfPaper : PrinterFault::ioError;
}

}  // namespace

PrinterDevice::~PrinterDevice() {
    if (handle_ != Handle::none) calls_->close(handle_);
    // A command left running here finishes on its own once its input ends.
}

void PrinterDevice::waitTick() {
    calls_->waitTick();
    throwIfInterrupted();
}

PrinterFault PrinterDevice::openCommand(const std::string& command) {
    if (command.find_first_not_of(" \t") == std::string::npos) return PrinterFault::timeout;
    handle_ = startPrinterCommand(command, command_);
    return handle_ == Handle::none ? PrinterFault::timeout : PrinterFault::none;
}

PrinterFault PrinterDevice::lockOpened() {
    if (calls_->lock(handle_) != FileFault::locked) return PrinterFault::none;
    calls_->close(handle_);
    handle_ = Handle::none;
    return PrinterFault::locked;
}

PrinterFault PrinterDevice::open(const PrinterBinding& binding) {
    if (handle_ != Handle::none) return PrinterFault::none;
    if (binding.isCommand) return openCommand(binding.target);
    // The open does not wait, so a FIFO without a reader and a busy device
    // come back at once instead of hanging: they are tried again each tick
    // until time-out.
    for (unsigned waited = 0;; ++waited) {
        PrinterCallFault fault = PrinterCallFault::none;
        handle_ = calls_->open(binding.target.c_str(), !binding.isDefault, &fault);
        if (handle_ != Handle::none) return lockOpened();
        if (fault == PrinterCallFault::outOfPaper) return PrinterFault::outOfPaper;
        if (fault == PrinterCallFault::interrupted) {
            throwIfInterrupted();
            continue;
        }
        if (fault != PrinterCallFault::notYet || waited == printerTimeoutTicks) return PrinterFault::timeout;
        waitTick();
    }
}

PrinterFault PrinterDevice::waitUntilReady() {
    for (unsigned waited = 0;; ++waited) {
        const std::optional<PrinterStatus> status = calls_->queryStatus(handle_);
        if (!status) return PrinterFault::none;  // no status to ask
        if (status->fault != PrinterFault::none || status->ready) return status->fault;
        if (waited == printerTimeoutTicks) return PrinterFault::timeout;
        waitTick();
    }
}

PrinterFault PrinterDevice::send(std::string_view bytes) {
    const PrinterFault fault = sendAll(bytes);
    if (fault == PrinterFault::timeout) stalled_ = true;
    return fault;
}

PrinterFault PrinterDevice::sendAll(std::string_view bytes) {
    if (handle_ == Handle::none) return PrinterFault::timeout;
    unsigned waited = 0;
    while (!bytes.empty()) {
        if (const PrinterFault fault = waitUntilReady(); fault != PrinterFault::none) return fault;
        PrinterCallFault fault = PrinterCallFault::none;
        const std::int64_t written = calls_->write(handle_, bytes.data(), bytes.size(), &fault);
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
            waited = 0;
            continue;
        }
        if (written < 0 && fault == PrinterCallFault::interrupted) {
            throwIfInterrupted();
            continue;
        }
        if (written == 0 || fault == PrinterCallFault::notYet) {
            if (commandEnded()) return PrinterFault::ioError;
            if (waited++ == printerTimeoutTicks) return PrinterFault::timeout;
            waitTick();
            continue;
        }
        return faultOfWrite(fault);
    }
    return PrinterFault::none;
}

// A command that has ended while its bytes wait has not taken them all.
bool PrinterDevice::commandEnded() {
    if (command_ == Process::none || !printerCommandExit(command_)) return false;
    command_ = Process::none;
    return true;
}

// The command sees the end of its input; one still running after the time-out
// is left to finish on its own.
PrinterFault PrinterDevice::waitForCommand(Process command) {
    for (unsigned waited = 0;; ++waited) {
        if (const auto exit = printerCommandExit(command)) return *exit;
        if (waited == printerTimeoutTicks) return PrinterFault::timeout;
        waitTick();
    }
}

PrinterFault PrinterDevice::close() {
    PrinterFault fault = PrinterFault::none;
    if (handle_ != Handle::none) {
        if (!calls_->close(handle_)) fault = PrinterFault::ioError;
        handle_ = Handle::none;
    }
    if (command_ != Process::none) {
        const Process command = command_;
        command_ = Process::none;
        // When the run is already ending by a signal, or the command's bytes
        // timed out, it is not waited for: it finishes by itself.
        if (pendingTermination() == 0 && !stalled_) {
            const PrinterFault exit = waitForCommand(command);
            if (fault == PrinterFault::none) fault = exit;
        }
    }
    stalled_ = false;
    return fault;
}

}  // namespace flightplan::platform
