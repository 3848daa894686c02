#include "platform/file_services.h"

#include "platform/signals.h"

namespace flightplan::platform {

namespace {

// A blocking open (a FIFO without a reader) gives way to a signal that asks
// the run to end; other interruptions are retried.
Handle openRetrying(const FileCalls& calls, const std::string& path, bool create, FileFault& fault) {
    for (;;) {
        fault = FileFault::none;
        const Handle handle = calls.open(path.c_str(), create, &fault);
        if (handle != Handle::none || fault != FileFault::interrupted || pendingTermination() != 0) return handle;
    }
}

OpenedFile failed(FileFault fault) noexcept { return OpenedFile{Handle::none, HandleKind::diskFile, fault}; }

}  // namespace

OpenedFile FileServices::openForWriting(const std::string& path) const {
    FileFault fault = FileFault::none;
    Handle handle = openRetrying(*calls_, path, false, fault);
    if (handle == Handle::none) {
        if (fault != FileFault::fileNotFound) return failed(fault);
        handle = openRetrying(*calls_, path, true, fault);
        if (handle == Handle::none) return failed(fault == FileFault::fileNotFound ? FileFault::pathNotFound : fault);
    }

    FileType type = FileType::regular;
    if (const FileFault typeFault = calls_->typeOf(handle, &type); typeFault != FileFault::none) {
        calls_->close(handle);
        return failed(typeFault);
    }
    if (type == FileType::stream) return OpenedFile{handle, HandleKind::characterDevice, FileFault::none};
    if (type == FileType::regular) {
        if (const FileFault emptyFault = calls_->empty(handle); emptyFault != FileFault::none) {
            calls_->close(handle);
            return failed(emptyFault);
        }
    }
    return OpenedFile{handle, HandleKind::diskFile, FileFault::none};
}

WriteOutcome FileServices::writeAll(Handle handle, const char* bytes, std::size_t size) const {
    WriteOutcome outcome;
    while (outcome.written < size) {
        FileFault fault = FileFault::none;
        const std::int64_t count = calls_->write(handle, bytes + outcome.written, size - outcome.written, &fault);
        if (count > 0) {
            outcome.written += static_cast<std::size_t>(count);
        } else if (count == 0) {
            outcome.fault = FileFault::noSpace;
            break;
        } else if (fault != FileFault::interrupted) {
            outcome.fault = fault;
            break;
        } else if (pendingTermination() != 0) {
            outcome.fault = FileFault::interrupted;
            break;
        }
    }
    return outcome;
}

FileFault FileServices::close(Handle handle) const {
    const FileFault fault = calls_->close(handle);
    return fault == FileFault::interrupted ? FileFault::none : fault;
}

}  // namespace flightplan::platform
