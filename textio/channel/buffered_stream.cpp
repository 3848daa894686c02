#include "textio/channel/buffered_stream.h"

#include "platform/signals.h"
#include "textio/channel/file_error_codes.h"

namespace flightplan {

struct BufferedStream::Outcome {
    platform::FileFault fault = platform::FileFault::none;
    Site site;
};

BufferedStream::BufferedStream(const platform::FileServices& files, platform::Handle handle, Codes codes,
                               Buffering buffering)
    : files_(files),
      handle_(handle),
      codes_(codes),
      buffer_(buffering == Buffering::gathered ? std::make_unique<WriteBuffer>() : nullptr) {}

// What is left in the buffer afterwards is the part unit a hand-over of
// whole units kept; after a failure nothing is.
BufferedStream::Outcome BufferedStream::handOver(Site fallback, Part part) {
    if (!buffer_ || buffer_->empty()) return {platform::FileFault::none, fallback};
    const auto bytes = buffer_->bytes();
    std::size_t size = bytes.size();
    if (part == Part::wholeUnits) {
        const std::size_t partUnit = (unitOffset_ + size) % WriteBuffer::unit;
        if (partUnit < size) size -= partUnit;
    }
    const auto written = files_.writeAll(handle_, bytes.data(), size);
    unitOffset_ = (unitOffset_ + written.written) % WriteBuffer::unit;
    if (written.fault != platform::FileFault::none) {
        const Site failedAt = buffer_->siteOf(written.written, fallback);
        buffer_->clear();
        return {written.fault, failedAt};
    }
    buffer_->dropFront(size);
    return {platform::FileFault::none, fallback};
}

// A signal that ends the run finds nothing held back: whatever is reported
// after it comes after every byte written before.
void BufferedStream::makeRoom(Site site) {
    const Outcome outcome = handOver(site, Part::wholeUnits);
    if (outcome.fault != platform::FileFault::none) raiseFileFault(outcome.fault, codes_ == Codes::disk, outcome.site);
    if (platform::pendingTermination() == 0) return;
    writeOut(site);
    platform::throwIfInterrupted();
}

void BufferedStream::write(std::string_view bytes, Site site) {
    if (buffer_ && buffer_->fits(bytes.size())) {
        buffer_->add(bytes, site);
        return;
    }
    makeRoom(site);
    if (buffer_ && buffer_->fits(bytes.size())) {
        buffer_->add(bytes, site);
        return;
    }
    // Too long for the buffer: what it kept goes first.
    writeOut(site);
    const auto written = files_.writeAll(handle_, bytes.data(), bytes.size());
    unitOffset_ = (unitOffset_ + written.written) % WriteBuffer::unit;
    if (written.fault != platform::FileFault::none) raiseFileFault(written.fault, codes_ == Codes::disk, site);
}

std::span<char> BufferedStream::lineRoom(std::size_t atLeast, Site site) {
    if (!buffer_ || atLeast > WriteBuffer::capacity - WriteBuffer::unit) return {};
    if (buffer_->room().size() < atLeast) makeRoom(site);
    // Still short only when every write record is taken.
    const std::span<char> room = buffer_->room();
    return room.size() >= atLeast ? room : std::span<char>{};
}

void BufferedStream::writeOut(Site site) {
    const Outcome outcome = handOver(site);
    if (outcome.fault != platform::FileFault::none) raiseFileFault(outcome.fault, codes_ == Codes::disk, outcome.site);
}

void BufferedStream::closeHandle(Site site) {
    const Outcome written = handOver(site);
    const platform::FileFault closed = files_.close(handle_);
    const bool disk = codes_ == Codes::disk;
    if (written.fault != platform::FileFault::none) raiseFileFault(written.fault, disk, written.site);
    if (closed != platform::FileFault::none) raiseFileFault(closed, disk, site);
}

}  // namespace flightplan
