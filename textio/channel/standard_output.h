#pragma once
// "CONS:" when standard output is not where the console is shown: the plan's
// bytes on standard output, with the device codes, or with a disk file's when
// standard output is a file (a full disk is 61 there, as for a named file).
// Off a terminal they gather in a buffer like a disk file's, so a pipe or a
// file gets them in large writes; on a terminal each write goes straight
// through. Standard output stays open at the close.
#include "textio/channel/buffered_stream.h"

namespace flightplan {

class StandardOutput : public BufferedStream {
public:
    StandardOutput(const platform::FileServices& files, platform::Handle handle)
        : BufferedStream(files, handle, codesFor(files, handle),
                         platform::FileServices::isTerminal(handle) ? Buffering::none : Buffering::gathered) {}

    void close(Site site) { writeOut(site); }

private:
    static Codes codesFor(const platform::FileServices& files, platform::Handle handle) {
        platform::FileType type = platform::FileType::stream;
        const bool known = files.calls().typeOf(handle, &type) == platform::FileFault::none;
        return known && type == platform::FileType::regular ? Codes::disk : Codes::device;
    }
};

}  // namespace flightplan
