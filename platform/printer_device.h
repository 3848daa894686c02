#pragma once
// The Linux side of a printer: where its bytes go (a device or file path, or a
// command run by /bin/sh that reads them on its standard input), the open at
// the first byte, the status query of parallel printer devices, and the
// bounded waits of a printer that does not take its bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <poll.h>
#include <sys/types.h>

#include "platform/device_timeout.h"

namespace flightplan::platform {

// Printer n (1 to 3) goes to FLIGHTPLAN_LPTn when that is set and not empty:
// "|command" pipes into the command, anything else is a path. Otherwise to
// the parallel printer device /dev/lp(n-1).
struct PrinterBinding {
    bool isCommand = false;
    bool isDefault = false;  // the default device is never created
    std::string target;      // the path, or the command without its "|"
};

PrinterBinding printerBinding(int printer);
// The same rule for a value already in hand (null or empty: the default).
PrinterBinding printerBindingFrom(int printer, const char* value);

enum class PrinterFault : std::uint8_t {
    none,
    outOfPaper,
    ioError,   // the device reported an error, a write failed, the command failed
    timeout,   // no answer in time, or the device or command could not be opened
};

// What a parallel printer's status byte (as LPGETSTATUS gives it) says,
// checked in the order out of paper, error, then busy or off line (a printer
// that is not ready yet: none of the faults, but `ready` is false).
struct PrinterStatus {
    PrinterFault fault = PrinterFault::none;
    bool ready = true;
};
PrinterStatus decodePrinterStatus(int statusByte) noexcept;

// How long a printer may keep its bytes waiting before it has timed out.
inline constexpr unsigned printerTimeoutTicks = deviceTimeoutTicks;

// The system calls a printer uses, as a table so tests can fake any of them.
struct PrinterCalls {
    int (*open)(const char* path, int flags, mode_t mode);
    ssize_t (*write)(int handle, const void* bytes, std::size_t size);
    // LPGETSTATUS: -1 when the device does not answer the query.
    int (*queryStatus)(int handle, int* statusByte);
    int (*close)(int handle);
    void (*waitTick)();
};

const PrinterCalls& systemPrinterCalls() noexcept;

// One printer's open device or command. Closed until the first byte.
class PrinterDevice {
public:
    explicit PrinterDevice(const PrinterCalls& calls = systemPrinterCalls()) noexcept : calls_(&calls) {}
    ~PrinterDevice();
    PrinterDevice(const PrinterDevice&) = delete;
    PrinterDevice& operator=(const PrinterDevice&) = delete;

    bool isOpen() const noexcept { return handle_ >= 0; }

    // Opens the binding unless open already: waits while a FIFO has no reader
    // yet or the device is busy, up to the printer time-out.
    PrinterFault open(const PrinterBinding& binding);

    // Sends every byte, or stops at the first fault; the bytes before it are
    // on the device. Throws Interrupted when a signal asks the run to end.
    PrinterFault send(std::string_view bytes);

    // Closes the device; a command is waited for up to the printer time-out
    // (then timeout), and its failure exit (or death by a signal) is an
    // ioError. A command that timed out taking its bytes is not waited for.
    // Closed afterwards in every case.
    PrinterFault close();

    void useCalls(const PrinterCalls& calls) noexcept { calls_ = &calls; }

private:
    PrinterFault sendAll(std::string_view bytes);
    PrinterFault waitUntilReady();
    PrinterFault waitForCommand(pid_t child);
    // One more tick without progress; false once the printer time-out has passed.
    bool waitedAnotherTick(unsigned& waited);

    const PrinterCalls* calls_;
    int handle_ = -1;
    pid_t command_ = -1;
    bool stalled_ = false;  // a send timed out
};

}  // namespace flightplan::platform
