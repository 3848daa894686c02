#pragma once
// A file descriptor the channel writes to, with or without a buffer of its
// own. Buffered, its bytes gather until the buffer is full, then go out in
// one write; a failure found then is raised at the write whose bytes did not
// reach the system, with the code that write would have had, so the result
// is the same as if every write had gone straight through. Each time a full
// buffer goes out the stream looks for a signal that ends the run; without a
// buffer it looks before every write. A full buffer hands over whole units
// of the stream only (WriteBuffer::unit), keeping the rest for the next.
#include <cstddef>
#include <memory>
#include <span>
#include <string_view>

#include "platform/file_services.h"
#include "textio/channel/line_end.h"
#include "textio/channel/write_buffer.h"
#include "textio/error_state.h"

namespace flightplan {

class BufferedStream {
public:
    enum class Codes : bool { device, disk };  // which column of the fault codes
    enum class Buffering : bool { none, gathered };

    BufferedStream(const platform::FileServices& files, platform::Handle handle, Codes codes, Buffering buffering);

    void write(std::string_view bytes, Site site);
    void endLine(Site site) { write(fileLineEnd, site); }
    // A line followed by its line end, at `site`: one write into the buffer
    // when both fit, else the two writes (none for an empty text).
    void writeLine(std::string_view text, Site site) {
        if (buffer_ && buffer_->fitsLine(text.size(), fileLineEnd)) {
            buffer_->addLine(text, fileLineEnd, site);
            return;
        }
        if (!text.empty()) write(text, site);
        endLine(site);
    }

    // Free room in the buffer for lines written in place, at least `atLeast`
    // bytes: with less free, the buffer is written out first. Empty without
    // a buffer, or when `atLeast` exceeds it.
    std::span<char> lineRoom(std::size_t atLeast, Site site);
    // Only after lineRoom(): its first `size` bytes hold lines written at `site`.
    void tookLines(std::size_t size, Site site) noexcept { buffer_->took(size, site); }

    // Hands the buffered bytes to the system.
    void writeOut(Site site);
    // Writes out, then closes the descriptor; a failure of either is raised
    // once the descriptor is closed, the write-out's first.
    void closeHandle(Site site);

private:
    enum class Part : bool { all, wholeUnits };
    struct Outcome;
    Outcome handOver(Site fallback, Part part = Part::all);
    void makeRoom(Site site);

    platform::FileServices files_;
    platform::Handle handle_;
    Codes codes_;
    std::unique_ptr<WriteBuffer> buffer_;  // none: every write goes straight through
    std::size_t unitOffset_ = 0;           // of the next byte handed over, within its unit
};

}  // namespace flightplan
