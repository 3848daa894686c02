/*
 * Carries out the file services with Win32 calls, gathered in one constant table that
 * systemFileCalls hands out. A failed call's error is turned into a FileFault, which is either
 * returned or stored through the fault pointer; that pointer is written only on failure. The
 * standard handles, the terminal test and the path conversion stand beside the table.
 */
#include <algorithm>
#include <string>

#include <windows.h>

#include "platform/file_services.h"
#include "platform/windows/file_errors.h"
#include "platform/windows/system_handle.h"
#include "platform/windows/tick_wait.h"

namespace flightplan::platform {

namespace {

// The last error belongs to the thread and later system calls may replace it, so this is asked
// right after a failure.
FileFault lastFault() noexcept { return faultFromSystemError(GetLastError()); }

// Others may read and write the file meanwhile, as on Linux.
Handle openFile(const char* path, bool create, FileFault* fault) {
    // OPEN_ALWAYS creates a missing file but keeps the contents of an existing one; emptying is
    // left to emptyFile.
    const HANDLE file = CreateFileW(widePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    create ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) *fault = lastFault();
    return handleOf(file);
}

std::int64_t writeFile(Handle handle, const char* bytes, std::size_t size, FileFault* fault) {
    DWORD written = 0;
    // The size may not fit a DWORD, so one call writes at most 1 GiB. Of 3 GiB it reports no more
    // than 1073741824 bytes, and the caller has to go on from there.
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    if (!WriteFile(systemHandle(handle), bytes, chunk, &written, nullptr)) {
        *fault = lastFault();
        return -1;
    }
    return written;
}

FileFault emptyFile(Handle handle) {
    const HANDLE file = systemHandle(handle);
    LARGE_INTEGER start{};
    // SetEndOfFile cuts at the current position, so the move to the start comes first. It also
    // makes the next write begin at offset 0.
    if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN) || !SetEndOfFile(file)) return lastFault();
    return FileFault::none;
}

// What opens as a character device (NUL, CON, COM1...) or a pipe is written
// through.
FileFault typeOfFile(Handle handle, FileType* type) {
    // FILE_TYPE_UNKNOWN is both a real answer and the sign of a failure. Only an error set since
    // this clearing tells them apart.
    SetLastError(NO_ERROR);
    const DWORD kind = GetFileType(systemHandle(handle));
    if (kind == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) return lastFault();
    switch (kind) {
    case FILE_TYPE_DISK:
        *type = FileType::regular;
        break;
    case FILE_TYPE_CHAR:
    case FILE_TYPE_PIPE:
        *type = FileType::stream;
        break;
    default:
        *type = FileType::other;
        break;
    }
    return FileFault::none;
}

FileFault closeFile(Handle handle) { return CloseHandle(systemHandle(handle)) ? FileFault::none : lastFault(); }

// The whole file, for as long as the handle is open; a lock another open
// holds is a sharing or lock violation.
FileFault lockFile(Handle handle) {
    OVERLAPPED whole{};
    // The zeroed OVERLAPPED starts the range at offset 0 and the two MAXDWORDs give it the
    // greatest length, so bytes added later are covered too. The call does not wait for another
    // holder.
    if (LockFileEx(systemHandle(handle), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                   &whole))
        return FileFault::none;
    const DWORD error = GetLastError();
    // Picked out here because the general table would call it busy.
    return error == ERROR_LOCK_VIOLATION ? FileFault::locked : faultFromSystemError(error);
}

void waitTick(Handle) { waitOneTick(); }

// A file is its volume and its index there; a console or pipe has neither.
bool sameFile(Handle one, Handle other) {
    BY_HANDLE_FILE_INFORMATION first{};
    BY_HANDLE_FILE_INFORMATION second{};
    // A failed query gives false, even for a handle compared with itself.
    return GetFileInformationByHandle(systemHandle(one), &first) &&
           GetFileInformationByHandle(systemHandle(other), &second) &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber && first.nFileIndexHigh == second.nFileIndexHigh &&
           first.nFileIndexLow == second.nFileIndexLow;
}

// The order has to follow the members of FileCalls. emptyFile, closeFile and lockFile have the
// same signature, so the compiler would not notice them swapped.
constexpr FileCalls realCalls{openFile, writeFile, emptyFile, typeOfFile, closeFile, lockFile, waitTick, sameFile};

}  // namespace

std::wstring widePath(const char* utf8) {
    // The length -1 makes the count include the terminating zero: LPT1 gives 5, cut back to 4
    // below. A failed conversion gives an empty path.
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    if (size <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), size);
    wide.pop_back();  // the terminating zero
    return wide;
}

const FileCalls& systemFileCalls() noexcept { return realCalls; }

Handle standardOutput() noexcept { return handleOf(GetStdHandle(STD_OUTPUT_HANDLE)); }
Handle standardError() noexcept { return handleOf(GetStdHandle(STD_ERROR_HANDLE)); }

bool FileServices::isTerminal(Handle handle) noexcept {
    DWORD mode;
    // GetConsoleMode succeeds only for a console, so NUL is no terminal although it is a character
    // device.
    return handle != Handle::none && GetConsoleMode(systemHandle(handle), &mode);
}

}  // namespace flightplan::platform
