#include <map>
#include <string>

#include "platform/file_services.h"
#include "platform/web/page_bridge.h"
#include "platform/web/tick_wait.h"
#include "platform/web/page_handles.h"

// A page has no disk: a file's bytes go to the page as they are written (the
// program keeps none of them, so a long plan is not held twice) and, once
// the file is closed, the page offers it to the user as a download under its
// name.
namespace flightplan::platform {

namespace {

// The names of the open files, by handle.
std::map<int, std::string> openFiles;
int lastFileHandle = 0;

std::string* fileOf(Handle handle) {
    const auto found = openFiles.find(static_cast<int>(handle));
    return found == openFiles.end() ? nullptr : &found->second;
}

// Every name is new in the page: only a create opens it.
Handle openFile(const char* path, bool create, FileFault* fault) {
    if (!create) {
        *fault = FileFault::fileNotFound;
        return Handle::none;
    }
    openFiles[++lastFileHandle] = path;
    return Handle{lastFileHandle};
}

std::int64_t writeFile(Handle handle, const char* bytes, std::size_t size, FileFault* fault) {
    if (handle == pageScreen) {
        page::writeToScreen(bytes, size);
        return static_cast<std::int64_t>(size);
    }
    if (fileOf(handle) == nullptr) {
        *fault = FileFault::other;
        return -1;
    }
    page::addToFile(static_cast<int>(handle), bytes, size);
    return static_cast<std::int64_t>(size);
}

FileFault emptyFile(Handle handle) {
    if (fileOf(handle) != nullptr) page::emptyFile(static_cast<int>(handle));
    return FileFault::none;
}

FileFault typeOfFile(Handle handle, FileType* type) {
    *type = handle == pageScreen ? FileType::stream : FileType::regular;
    return FileFault::none;
}

FileFault closeFile(Handle handle) {
    const std::string* name = fileOf(handle);
    if (name == nullptr) return FileFault::none;
    page::offerFile(static_cast<int>(handle), name->c_str());
    openFiles.erase(static_cast<int>(handle));
    return FileFault::none;
}

// One page writes each of its files alone.
FileFault lockFile(Handle) { return FileFault::none; }

void waitFileTick(Handle) { waitOneTick(); }

// Each open makes a download of its own; none is the page's screen.
bool sameFile(Handle, Handle) { return false; }

constexpr FileCalls pageFileCalls{openFile,  writeFile, emptyFile,    typeOfFile,
                                  closeFile, lockFile,  waitFileTick, sameFile};

}  // namespace

const FileCalls& systemFileCalls() noexcept { return pageFileCalls; }

Handle standardOutput() noexcept { return pageScreen; }

// The page has one place for what a run says: its screen.
Handle standardError() noexcept { return pageScreen; }

bool FileServices::isTerminal(Handle handle) noexcept { return handle == pageScreen; }

}  // namespace flightplan::platform
