#include <map>
#include <string>
#include <vector>

#include "platform/file_services.h"
#include "platform/web/page_bridge.h"
#include "platform/web/tick_wait.h"
#include "platform/web/page_handles.h"

// A page has no disk: a file is written into memory and, once closed,
// offered to the user as a download under its name.
namespace flightplan::platform {

namespace {

struct PageFile {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

std::map<std::intptr_t, PageFile> openFiles;
std::intptr_t lastFileHandle = 0;

PageFile* fileOf(Handle handle) {
    const auto found = openFiles.find(static_cast<std::intptr_t>(handle));
    return found == openFiles.end() ? nullptr : &found->second;
}

// Every name is new in the page: only a create opens it.
Handle openFile(const char* path, bool create, FileFault* fault) {
    if (!create) {
        *fault = FileFault::fileNotFound;
        return Handle::none;
    }
    openFiles[++lastFileHandle] = PageFile{path, {}};
    return Handle{lastFileHandle};
}

std::int64_t writeFile(Handle handle, const char* bytes, std::size_t size, FileFault* fault) {
    if (handle == pageScreen) {
        page::writeToScreen(bytes, size);
        return static_cast<std::int64_t>(size);
    }
    PageFile* file = fileOf(handle);
    if (file == nullptr) {
        *fault = FileFault::other;
        return -1;
    }
    file->bytes.insert(file->bytes.end(), bytes, bytes + size);
    return static_cast<std::int64_t>(size);
}

FileFault emptyFile(Handle handle) {
    if (PageFile* file = fileOf(handle)) file->bytes.clear();
    return FileFault::none;
}

FileFault typeOfFile(Handle handle, FileType* type) {
    *type = handle == pageScreen ? FileType::stream : FileType::regular;
    return FileFault::none;
}

FileFault closeFile(Handle handle) {
    PageFile* file = fileOf(handle);
    if (file == nullptr) return FileFault::none;
    page::offerFile(file->name.c_str(), file->bytes.data(), file->bytes.size());
    openFiles.erase(static_cast<std::intptr_t>(handle));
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
