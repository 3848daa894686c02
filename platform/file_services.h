#pragma once
// The file calls the output channel needs, behind a table of function
// pointers so tests can make any call fail, and the services built on them:
// each either succeeds or reports what its failure means.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file_errors.h"
#include "platform/handle.h"

namespace flightplan::platform {

// What an open handle leads to, as far as writing it goes.
enum class FileType : std::uint8_t {
    regular,  // a file on a disk
    stream,   // a character device, FIFO or socket
    other,    // anything else that takes bytes (a block device)
};

// The port's raw calls. Each reports a failure as what it means; none of
// them retries or waits for a signal.
struct FileCalls {
    // Opens for writing, never as the controlling terminal. `create`: a
    // missing file is made (readable and writable by all, less what the
    // system's defaults take away). Handle::none and the fault on failure.
    Handle (*open)(const char* path, bool create, FileFault* fault);
    // Hands the bytes to the system once: the count it took, or -1 and the
    // fault (interrupted: a signal came before any byte went).
    std::int64_t (*write)(Handle handle, const char* bytes, std::size_t size, FileFault* fault);
    // Cuts a regular file to length 0.
    FileFault (*empty)(Handle handle);
    FileFault (*typeOf)(Handle handle, FileType* type);
    FileFault (*close)(Handle handle);
    // An exclusive lock on the whole file until the handle is closed: locked
    // at once when another open of the file holds one; any other fault when
    // the file system has no locks.
    FileFault (*lock)(Handle handle);
    // One tick, less once the handle (Handle::none: none) can take bytes again.
    void (*waitTick)(Handle handle);
    // Whether both handles are open on one file (its device and inode, or
    // what the system names a file by); false when either cannot be asked.
    bool (*sameFile)(Handle one, Handle other);
};

// The port's real calls.
const FileCalls& systemFileCalls() noexcept;

// FileServices::lockIfRegular with the port's real calls: what the printer and
// serial calls of a port with file locks take for their `lock`.
FileFault lockIfRegularFile(Handle handle);

// Standard output and standard error of the process.
Handle standardOutput() noexcept;
Handle standardError() noexcept;

enum class HandleKind : std::uint8_t {
    diskFile,
    characterDevice,  // a character device, FIFO or socket: written through, never truncated
    standardOutput,   // the file standard output is open on: closed again, left as it was
};

struct OpenedFile {
    Handle handle = Handle::none;
    HandleKind kind = HandleKind::diskFile;
    FileFault fault = FileFault::none;
};

struct WriteOutcome {
    std::size_t written = 0;  // bytes the system took before any failure
    FileFault fault = FileFault::none;
};

class FileServices {
public:
    explicit FileServices(const FileCalls& calls = systemFileCalls()) noexcept : calls_(&calls) {}

    // Opens `path` (UTF-8; the port names it on the file system in the
    // system's charset for names) for writing: an existing file without
    // creating it, otherwise a new one. A regular file is locked against
    // other writers (locked when one holds it), then emptied. A FIFO without
    // a reader is tried again each tick, up to the device time-out (then
    // timedOut). An open never reports fileNotFound: a missing name on
    // create is a path not found. The file that `standardOutput` is open on,
    // by whatever name (/dev/stdout, /proc/self/fd/1, its own path), is
    // neither locked nor emptied: its handle is closed at once and the kind
    // says so, for the caller to write through standard output itself.
    OpenedFile openForWriting(const std::string& path, Handle standardOutput = Handle::none) const;

    // Writes every byte, going on after short writes. Stops at the first
    // failure; a write that takes nothing and reports nothing is noSpace; a
    // device or FIFO that has no room for the device time-out has timedOut.
    // Interrupted calls are retried unless a signal asked the run to end.
    WriteOutcome writeAll(Handle handle, const char* bytes, std::size_t size) const;

    // An interrupted close has closed all the same: it is no failure.
    FileFault close(Handle handle) const;

    // The lock openForWriting takes on a regular file, for a device binding
    // that turns out to be one (a printer or serial port bound to a file):
    // locked when another writer holds the file; none for anything that is no
    // regular file, and on a file system without locks.
    FileFault lockIfRegular(Handle handle) const;

    static bool isTerminal(Handle handle) noexcept;

    const FileCalls& calls() const noexcept { return *calls_; }

private:
    const FileCalls* calls_;
};

}  // namespace flightplan::platform
