#pragma once
// What an open file number is bound to. Every kind offers write, endLine and
// close; the kinds that write to a descriptor also offer writeLine, a room
// for lines written in place and writeOut, and look for a signal themselves
// when they hand bytes over.
#include <concepts>
#include <variant>

#include "textio/channel/character_device.h"
#include "textio/channel/disk_file.h"
#include "textio/channel/null_device.h"
#include "textio/channel/printer_output.h"
#include "textio/channel/screen_device.h"
#include "textio/channel/serial_output.h"
#include "textio/channel/standard_output.h"

namespace flightplan {

using ChannelKind =
    std::variant<NullDevice, ScreenDevice, StandardOutput, PrinterOutput, SerialOutput, CharacterDevice, DiskFile>;

template <class Kind>
concept Stream = std::derived_from<Kind, BufferedStream>;

}  // namespace flightplan
