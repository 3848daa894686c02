#pragma once
// The Linux file calls the output channel needs, behind a table of function
// pointers so tests can make any call fail, and the services built on them:
// each either succeeds or reports what its failure means.
#include <cstddef>
#include <cstdint>
#include <string>

#include <sys/stat.h>
#include <sys/types.h>

#include "platform/file_errors.h"

namespace flightplan::platform {

// The raw calls, with the system's conventions: -1 and errno on failure.
struct FileCalls {
    int (*open)(const char* path, int flags, mode_t mode);
    ssize_t (*write)(int handle, const void* bytes, std::size_t size);
    int (*ftruncate)(int handle, off_t length);
    int (*fstat)(int handle, struct stat* info);
    int (*close)(int handle);
};

// The real calls.
const FileCalls& systemFileCalls() noexcept;

enum class HandleKind : std::uint8_t {
    diskFile,
    characterDevice,  // a character device, FIFO or socket: written through, never truncated
};

struct OpenedFile {
    int handle = -1;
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

    // Opens `path` (UTF-8, named on the file system in the locale's charset)
    // for writing: an existing file without creating it,
    // otherwise a new one (0666 less the umask). A regular file is emptied.
    // An open never reports fileNotFound: a missing name on create is a path
    // not found.
    OpenedFile openForWriting(const std::string& path) const;

    // Writes every byte, going on after short writes. Stops at the first
    // failure; a write that takes nothing and reports nothing is noSpace.
    // Interrupted calls are retried unless a signal asked the run to end.
    WriteOutcome writeAll(int handle, const char* bytes, std::size_t size) const;

    FileFault close(int handle) const;

    static bool isTerminal(int handle) noexcept;

    const FileCalls& calls() const noexcept { return *calls_; }

private:
    const FileCalls* calls_;
};

}  // namespace flightplan::platform
