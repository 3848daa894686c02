#pragma once
// A character device, FIFO or socket named by a path: written straight
// through, never truncated, with the device codes (a short write is 57).
#include "textio/channel/buffered_stream.h"

namespace flightplan {

class CharacterDevice : public BufferedStream {
public:
    CharacterDevice(const platform::FileServices& files, platform::Handle handle)
        : BufferedStream(files, handle, Codes::device, Buffering::none) {}

    void close(Site site) { closeHandle(site); }
};

}  // namespace flightplan
