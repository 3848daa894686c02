/*
 * Prints through Win32 handles in two ways: to a device or file opened by its path, with the calls
 * in the PrinterCalls table, and to a command that reads its standard input from a pipe.
 * startPrinterCommand keeps the pipe's read end in a map under the process handle, and
 * printerCommandExit later looks there for bytes the command left. That function also closes the
 * read end and the process handle, so a command is polled until it gives a result and not again
 * after that.
 */
#include "platform/printer_device.h"

#include <map>
#include <string>

#include <windows.h>

#include "platform/file_services.h"
#include "platform/signals.h"
#include "platform/windows/system_handle.h"
#include "platform/windows/termination.h"
#include "platform/windows/tick_wait.h"

namespace flightplan::platform {

namespace {

// A busy device, or a pipe with no room just now, is tried again.
PrinterCallFault faultOf(DWORD error) noexcept {
    switch (error) {
    case ERROR_OUT_OF_PAPER:
        return PrinterCallFault::outOfPaper;
    case ERROR_OPERATION_ABORTED:
        return PrinterCallFault::interrupted;
    case ERROR_SHARING_VIOLATION:
    case ERROR_BUSY:
    case ERROR_PIPE_BUSY:
    case ERROR_NOT_READY:
        return PrinterCallFault::notYet;
    default:
        return PrinterCallFault::failed;
    }
}

Handle openPrinter(const char* path, bool create, PrinterCallFault* fault) {
    // With append access alone every write to a file lands at its end, so earlier output is kept.
    const HANDLE device = CreateFileW(widePath(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, create ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (device == INVALID_HANDLE_VALUE) *fault = faultOf(GetLastError());
    return handleOf(device);
}

std::int64_t writePrinter(Handle handle, const char* bytes, std::size_t size, PrinterCallFault* fault) {
    DWORD written = 0;
    // One call takes at most 1 MiB, and the count returned may be smaller than asked. A full pipe
    // that does not wait gives 0, which is no failure; the caller offers the rest again.
    if (!WriteFile(systemHandle(handle), bytes, static_cast<DWORD>(std::min<std::size_t>(size, 1u << 20)), &written,
                   nullptr)) {
        *fault = faultOf(GetLastError());
        return -1;
    }
    return written;
}

// Windows' parallel ports answer no status query a program may make.
std::optional<PrinterStatus> queryStatus(Handle) { return std::nullopt; }

bool closePrinter(Handle handle) { return CloseHandle(systemHandle(handle)); }

void tick() { waitOneTick(); }

constexpr PrinterCalls systemCalls{openPrinter, writePrinter, queryStatus, closePrinter, tick, lockIfRegularFile};

// The command interpreter named by COMSPEC, else cmd.exe.
std::wstring commandLine(const std::string& command) {
    // The interpreter's path is quoted because it may hold spaces. The command follows /c as it
    // was given, so its own pipes and redirections are left to the interpreter.
    const wchar_t* shell = _wgetenv(L"COMSPEC");
    std::wstring line = L"\"";
    line += shell != nullptr && *shell != L'\0' ? shell : L"cmd.exe";
    line += L"\" /c ";
    line += widePath(command.c_str());
    return line;
}

// The read end of each running command's pipe, kept here: what the pipe
// still holds once the command has ended is what it never took, however soon
// it ended.
std::map<HANDLE, HANDLE>& commandPipes() {
    static std::map<HANDLE, HANDLE> pipes;
    return pipes;
}

// Whether the ended command's pipe still held bytes; its read end is closed.
bool leftBytesUntaken(HANDLE process) {
    const auto found = commandPipes().find(process);
    if (found == commandPipes().end()) return false;
    DWORD unread = 0;
    // Peeking removes nothing from the pipe. It fails once the pipe is empty and its write end
    // closed, and that counts as nothing left.
    const bool untaken = PeekNamedPipe(found->second, nullptr, 0, nullptr, &unread, nullptr) && unread > 0;
    CloseHandle(found->second);
    commandPipes().erase(found);
    return untaken;
}

}  // namespace

std::string defaultPrinterPath(int printer) { return "\\\\.\\LPT" + std::to_string(printer); }

const PrinterCalls& systemPrinterCalls() noexcept { return systemCalls; }

// The pipe into the command does not wait when it is full, like the device.
Handle startPrinterCommand(const std::string& command, Process& started) {
    // Both ends start out inheritable, since the command has to receive the read end.
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE reader = nullptr;
    HANDLE writer = nullptr;
    if (!CreatePipe(&reader, &writer, &inherited, 0)) return Handle::none;
    // If the command inherited the write end as well, it would hold its own input open and never
    // see the end of it.
    SetHandleInformation(writer, HANDLE_FLAG_INHERIT, 0);
    const HANDLE discard =
        CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = reader;
    startup.hStdOutput = discard;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    // CreateProcessW may change the command line in place, so it needs a writable string.
    std::wstring line = commandLine(command);
    const bool ran =
        CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    // A started command has its own copy of this handle, so ours is closed whether or not the
    // start succeeded.
    if (discard != INVALID_HANDLE_VALUE) CloseHandle(discard);
    if (!ran) {
        CloseHandle(reader);
        CloseHandle(writer);
        return Handle::none;
    }
    CloseHandle(process.hThread);
    // Commands started later must not inherit this read end. As it stays open here, writing after
    // the command has ended does not break the pipe; the end is learned from printerCommandExit.
    SetHandleInformation(reader, HANDLE_FLAG_INHERIT, 0);
    commandPipes()[process.hProcess] = reader;
    // Set on the write end after the start, so the command's own reads still wait for data.
    DWORD noWait = PIPE_NOWAIT;
    SetNamedPipeHandleState(writer, &noWait, nullptr, nullptr);
    started = static_cast<Process>(reinterpret_cast<std::intptr_t>(process.hProcess));
    return handleOf(writer);
}

std::optional<PrinterFault> printerCommandExit(Process command) {
    const HANDLE process = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(command));
    // A wait of 0 only asks, and no value returned means the command is still running.
    const DWORD waited = WaitForSingleObject(process, 0);
    if (waited == WAIT_TIMEOUT) return std::nullopt;
    DWORD status = 1;
    // A failed wait or query counts as exit status 1, and so as an error.
    if (waited != WAIT_OBJECT_0 || !GetExitCodeProcess(process, &status)) status = 1;
    // Done before the process handle is closed: its value is the map's key, and the system may
    // give a closed value to a new handle.
    const bool untaken = leftBytesUntaken(process);
    CloseHandle(process);
    // An exit status of 0 is not enough: a command that takes 100 of 300 bytes and then ends with
    // 0 is still an ioError.
    return status == 0 && !untaken ? PrinterFault::none : PrinterFault::ioError;
}

}  // namespace flightplan::platform
