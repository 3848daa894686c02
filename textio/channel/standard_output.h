#pragma once
// "CONS:" when standard output is not where the console is shown: the plan's
// bytes on standard output, with the device codes. Off a terminal they gather
// in a buffer like a disk file's, so a pipe or a file gets them in large
// writes; on a terminal each write goes straight through. Standard output
// stays open at the close.
#include "textio/channel/buffered_stream.h"

namespace flightplan {

class StandardOutput : public BufferedStream {
public:
    StandardOutput(const platform::FileServices& files, platform::Handle handle)
        : BufferedStream(files, handle, Codes::device,
                         platform::FileServices::isTerminal(handle) ? Buffering::none : Buffering::gathered) {}

    void close(Site site) { writeOut(site); }
};

}  // namespace flightplan
