#pragma once
// A file on a disk, created or emptied by the open. Its bytes gather in a
// buffer; a short write is a full disk (61).
#include "textio/channel/buffered_stream.h"

namespace flightplan {

class DiskFile : public BufferedStream {
public:
    DiskFile(const platform::FileServices& files, platform::Handle handle)
        : BufferedStream(files, handle, Codes::disk, Buffering::gathered) {}

    void close(Site site) { closeHandle(site); }
};

}  // namespace flightplan
