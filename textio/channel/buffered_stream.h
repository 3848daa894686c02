#pragma once
// A file descriptor the channel writes to, with or without a buffer of its
// own. Buffered, its bytes gather until the buffer is full, then go out in
// one write; a failure found then is raised at the write whose bytes did not
// reach the system, with the code that write would have had, so the result
// is the same as if every write had gone straight through. Each time a full
// buffer goes out the stream looks for a signal that ends the run; without a
// buffer it looks before every write.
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
    // Each line followed by its line end, all at `site`; lines that fit go
    // into the buffer without a call each.
    void writeLines(std::span<const std::string_view> lines, Site site);

    // Hands the buffered bytes to the system.
    void writeOut(Site site);
    // Writes out, then closes the descriptor; a failure of either is raised
    // once the descriptor is closed, the write-out's first.
    void closeHandle(Site site);

private:
    struct Outcome;
    Outcome handOver(Site fallback);
    void makeRoom(Site site);

    platform::FileServices files_;
    platform::Handle handle_;
    Codes codes_;
    std::unique_ptr<WriteBuffer> buffer_;  // none: every write goes straight through
};

}  // namespace flightplan
