#pragma once
// The system side of a printer: where its bytes go (a device or file path, or
// a command that reads them on its standard input), the open at the first
// byte, the status query of parallel printer devices, and the bounded waits
// of a printer that does not take its bytes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/device_timeout.h"
#include "platform/file_errors.h"
#include "platform/handle.h"

namespace flightplan::platform {

// Printer n (1 to 3) goes to FLIGHTPLAN_LPTn when that is set and not empty:
// "|command" pipes into the command, anything else is a path. Otherwise to
// the port's parallel printer device n.
struct PrinterBinding {
    bool isCommand = false;
    bool isDefault = false;  // the default device is never created
    std::string target;      // the path, or the command without its "|"
};

PrinterBinding printerBinding(int printer);
// The same rule for a value already in hand (null or empty: the default).
PrinterBinding printerBindingFrom(int printer, const char* value);
// The port's parallel printer device n.
std::string defaultPrinterPath(int printer);

enum class PrinterFault : std::uint8_t {
    none,
    outOfPaper,
    ioError,  // the device reported an error, a write failed, the command failed
    timeout,  // no answer in time, or the device or command could not be opened
    locked,   // the binding is a file another writer holds
};

// What a parallel printer's status says, checked in the order out of paper,
// error, then busy or off line (a printer that is not ready yet: none of the
// faults, but `ready` is false).
struct PrinterStatus {
    PrinterFault fault = PrinterFault::none;
    bool ready = true;
};

// How long a printer may keep its bytes waiting before it has timed out.
inline constexpr unsigned printerTimeoutTicks = deviceTimeoutTicks;

// What one raw printer call met.
enum class PrinterCallFault : std::uint8_t {
    none,
    notYet,  // busy, no reader yet, or no room just now: worth trying again
    outOfPaper,
    interrupted,  // a signal came during the call
    failed,
};

// The port's raw calls for a printer, as a table so tests can fake any of
// them. None of them waits.
struct PrinterCalls {
    // Opens the path for appending, without waiting and never as the
    // controlling terminal; `create`: a missing file is made. Handle::none
    // and the fault on failure.
    Handle (*open)(const char* path, bool create, PrinterCallFault* fault);
    // Hands bytes over once: the count taken (0: none just now), or -1 and the fault.
    std::int64_t (*write)(Handle handle, const char* bytes, std::size_t size, PrinterCallFault* fault);
    // The device's status; none when the device does not answer the query.
    std::optional<PrinterStatus> (*queryStatus)(Handle handle);
    // False when the close failed (an interrupted close has closed).
    bool (*close)(Handle handle);
    void (*waitTick)();
    // The writer's lock when the handle is a regular file (lockIfRegularFile).
    FileFault (*lock)(Handle handle);
};

const PrinterCalls& systemPrinterCalls() noexcept;

// A command of the port's shell whose standard input is the returned handle
// (written without waiting, like a device that may have no room); its output
// is discarded, its error output is ours. Handle::none when it cannot start.
Handle startPrinterCommand(const std::string& command, Process& started);

// Whether a command has ended, without waiting: nothing while it runs,
// ioError for a failure exit, death by a signal, or, where the port can
// tell, bytes it never took from its input.
std::optional<PrinterFault> printerCommandExit(Process command);

// One printer's open device or command. Closed until the first byte.
class PrinterDevice {
public:
    explicit PrinterDevice(const PrinterCalls& calls = systemPrinterCalls()) noexcept : calls_(&calls) {}
    ~PrinterDevice();
    PrinterDevice(const PrinterDevice&) = delete;
    PrinterDevice& operator=(const PrinterDevice&) = delete;

    bool isOpen() const noexcept { return handle_ != Handle::none; }

    // Opens the binding unless open already: waits while a FIFO has no reader
    // yet or the device is busy, up to the printer time-out. A bound file is
    // held against other writers until the close; one that another holds is
    // locked, and left as it is.
    PrinterFault open(const PrinterBinding& binding);

    // Sends every byte, or stops at the first fault; the bytes before it are
    // on the device. Throws Interrupted when a signal asks the run to end.
    PrinterFault send(std::string_view bytes);

    // Closes the device; a command is waited for up to the printer time-out
    // (then timeout: it is left to finish on its own), and its failure exit
    // (or death by a signal) is an ioError. A command whose bytes timed out
    // is not waited for. Closed afterwards in every case.
    PrinterFault close();

    void useCalls(const PrinterCalls& calls) noexcept { calls_ = &calls; }

private:
    PrinterFault openCommand(const std::string& command);
    PrinterFault lockOpened();
    PrinterFault sendAll(std::string_view bytes);
    PrinterFault waitUntilReady();
    PrinterFault waitForCommand(Process command);
    // Whether the command has ended (it is then no longer waited for).
    bool commandEnded();
    // One tick, then a look at the signal note.
    void waitTick();

    const PrinterCalls* calls_;
    Handle handle_ = Handle::none;
    Process command_ = Process::none;
    bool stalled_ = false;  // a send timed out
};

}  // namespace flightplan::platform
