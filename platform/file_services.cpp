/*
 * Opens, locks, empties, writes and closes output files through the FileCalls table, adding the
 * retries and time-outs that the raw calls leave out. openForWriting gives a handle, which
 * writeAll fills and close ends; on a failed open no handle is left for the caller to close.
 * Nothing is remembered between calls except the table's address, so the table must outlive the
 * object. Waits are counted in ticks, and pendingTermination cuts them short.
 */
#include "platform/file_services.h"

#include "platform/device_timeout.h"
#include "platform/signals.h"

namespace flightplan::platform {

namespace {

// Interruptions are retried unless a signal asked the run to end. A FIFO
// without a reader is tried again each tick until one comes or the device
// time-out has passed.
Handle openRetrying(const FileCalls& calls, const std::string& path, bool create, FileFault& fault) {
    for (unsigned waited = 0;;) {
        fault = FileFault::none;
        const Handle handle = calls.open(path.c_str(), create, &fault);
        if (handle != Handle::none) return handle;
        if (fault == FileFault::interrupted && pendingTermination() == 0) continue;
        if (fault != FileFault::wouldBlock) return handle;
        // Compared before it is raised: the first blocked open sees 0 and waits, and the 183rd
        // sees 182, after 182 ticks, and gives up. Interrupted opens use up none of this count.
        if (pendingTermination() != 0 || waited++ == deviceTimeoutTicks) {
            // A pending signal wins over the time-out when both apply.
            fault = pendingTermination() != 0 ? FileFault::interrupted : FileFault::timedOut;
            return handle;
        }
        calls.waitTick(Handle::none);
    }
}

OpenedFile failed(FileFault fault) noexcept { return OpenedFile{Handle::none, HandleKind::diskFile, fault}; }

OpenedFile closedAfter(const FileCalls& calls, Handle handle, FileFault fault) {
    calls.close(handle);
    return failed(fault);
}

// A file system without locks does not stop the run.
bool lockedByAnother(const FileCalls& calls, Handle handle) { return calls.lock(handle) == FileFault::locked; }

}  // namespace

// The order matters: standard output is recognised before the lock and the emptying, since
// emptying it would destroy what the run has already written there.
OpenedFile FileServices::openForWriting(const std::string& path, Handle standardOutput) const {
    FileFault fault = FileFault::none;
    Handle handle = openRetrying(*calls_, path, false, fault);
    if (handle == Handle::none) {
        // Only a missing file leads to the creating open; a refused or busy one is reported as it
        // is.
        if (fault != FileFault::fileNotFound) return failed(fault);
        handle = openRetrying(*calls_, path, true, fault);
        if (handle == Handle::none) return failed(fault == FileFault::fileNotFound ? FileFault::pathNotFound : fault);
    }

    // A handle numbered as standard output is no copy of it: standard output
    // was closed, and the open took its number.
    if (standardOutput != Handle::none && handle != standardOutput && calls_->sameFile(handle, standardOutput)) {
        calls_->close(handle);
        return OpenedFile{Handle::none, HandleKind::standardOutput, FileFault::none};
    }
    FileType type = FileType::regular;
    if (const FileFault typeFault = calls_->typeOf(handle, &type); typeFault != FileFault::none)
        return closedAfter(*calls_, handle, typeFault);
    // Streams leave here with neither lock nor emptying; a block device (other) skips both too,
    // but goes on as diskFile.
    if (type == FileType::stream) return OpenedFile{handle, HandleKind::characterDevice, FileFault::none};
    if (type == FileType::regular) {
        // Locked before it is emptied: a file another run is writing is left
        // alone.
        if (lockedByAnother(*calls_, handle)) return closedAfter(*calls_, handle, FileFault::locked);
        if (const FileFault emptyFault = calls_->empty(handle); emptyFault != FileFault::none)
            return closedAfter(*calls_, handle, emptyFault);
    }
    return OpenedFile{handle, HandleKind::diskFile, FileFault::none};
}

// With size 0 nothing is written and the fault stays none. On a failure, written still tells how
// many bytes went out before it.
WriteOutcome FileServices::writeAll(Handle handle, const char* bytes, std::size_t size) const {
    WriteOutcome outcome;
    unsigned idleTicks = 0;
    while (outcome.written < size) {
        FileFault fault = FileFault::none;
        const std::int64_t count = calls_->write(handle, bytes + outcome.written, size - outcome.written, &fault);
        if (count > 0) {
            outcome.written += static_cast<std::size_t>(count);
            // The time-out measures a standstill, not the whole write: a slow device that takes a
            // byte now and then never reaches it.
            idleTicks = 0;
            continue;
        }
        if (count == 0) {
            outcome.fault = FileFault::noSpace;
            break;
        }
        if (fault == FileFault::wouldBlock) {
            if (idleTicks++ == deviceTimeoutTicks) {
                outcome.fault = FileFault::timedOut;
                break;
            }
            calls_->waitTick(handle);
        } else if (fault != FileFault::interrupted) {
            outcome.fault = fault;
            break;
        }
        // Reached after a wait or an interrupted call, so a signal that came meanwhile ends the
        // loop before another write.
        if (pendingTermination() != 0) {
            outcome.fault = FileFault::interrupted;
            break;
        }
    }
    return outcome;
}

FileFault FileServices::lockIfRegular(Handle handle) const {
    FileType type = FileType::other;
    // A handle whose type cannot be read counts as no regular file, and the caller sees no fault.
    if (calls_->typeOf(handle, &type) != FileFault::none || type != FileType::regular) return FileFault::none;
    return lockedByAnother(*calls_, handle) ? FileFault::locked : FileFault::none;
}

FileFault lockIfRegularFile(Handle handle) { return FileServices().lockIfRegular(handle); }

FileFault FileServices::close(Handle handle) const {
    const FileFault fault = calls_->close(handle);
    return fault == FileFault::interrupted ? FileFault::none : fault;
}

}  // namespace flightplan::platform
