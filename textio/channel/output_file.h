#pragma once
// The sequential output channels of flightplan-file. A name binds a file
// number to one of eleven device names, tested before the file system is
// asked ("NULL:", "KYBD:", "SCRN:", "CONS:", "LPT1:".."LPT3:", "COM1:".."COM4:"),
// or to a path: a character device, FIFO or socket is written through; a disk
// file is created or emptied and gathers its bytes in a buffer of its own,
// written out in order before anything could show that it was held back, as
// "CONS:" does with standard output when that is no terminal.
// Line ends are CR LF; nothing is written at close. Every failure raises its
// run-time error code; nothing is ever asked of the user.
#include <cstdint>
#include <list>
#include <string_view>

#include "platform/file_services.h"
#include "textio/error_state.h"
#include "textio/console/output_target.h"

namespace flightplan {

using FileNumber = std::int16_t;

struct FileChannel;
// The open channels, the most recently opened first.
using OpenChannels = std::list<FileChannel>;

class OutputFile {
public:
    // `screen` is where "SCRN:" writes (the console); `standardOutput` is
    // where "CONS:" writes, unless it is a terminal and there is a screen:
    // then that is where the console is shown, and "CONS:" writes through it.
    explicit OutputFile(OutputTarget* screen = nullptr, const platform::FileServices& files = platform::FileServices{},
                        platform::Handle standardOutput = platform::standardOutput());
    // Writes out and closes whatever is still open, failures ignored.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void setScreen(OutputTarget* screen) noexcept { screen_ = screen; }

    // A typed name: its first 255 bytes, code page 437.
    void openForOutput(std::string_view name, FileNumber number, Site site = std::source_location::current());
    // A name given whole (UTF-8, from the command line): the exact path, or a
    // device name as a typed one is. One of more than 255 characters is
    // refused (64), not cut.
    void openPathForOutput(std::string_view path, FileNumber number, Site site = std::source_location::current());
    void writeText(FileNumber number, std::string_view text, Site site = std::source_location::current());
    void writeNumber(FileNumber number, float value, Site site = std::source_location::current());
    void endLine(FileNumber number, Site site = std::source_location::current());
    // A line as writeText and endLine at `site`, with one lookup of the
    // channel.
    void writeLine(FileNumber number, std::string_view text, Site site = std::source_location::current());

    // The channel's room for lines written in place, as OutputTarget offers
    // it; empty unless the channel is a stream with a buffer.
    OutputTarget::LineRoom lineRoom(FileNumber number, std::size_t atLeast,
                                    Site site = std::source_location::current());
    void tookLines(FileNumber number, std::size_t size, Site site = std::source_location::current());

    // Writes out the bytes channels still hold. A failure is raised as the
    // write that first failed to reach the system would have raised it, with
    // that write's call site.
    void writeOut(Site site = std::source_location::current());

    // Closes every channel, first to last; stops at the first failure and
    // raises it, leaving the channels behind it open.
    void closeAll(Site site = std::source_location::current());

    // The end sequence: closes every channel, failures ignored.
    void closeAllQuietly() noexcept;

    bool isOpen(FileNumber number) const noexcept;

private:
    // Binds `name` (the bytes the device names and the name rules look at)
    // to a device, or else to `path` on the file system.
    void bind(std::string_view name, const std::string& path, FileNumber number, Site site);
    FileChannel& channel(FileNumber number, Site site);
    // The channel about to be written; on standard output, what another
    // channel there still holds goes out first, so the bytes keep their order.
    FileChannel& writing(FileNumber number, Site site);
    void closeFirst(Site site);

    OpenChannels channels_;
    OutputTarget* screen_;
    platform::FileServices files_;
    platform::Handle standardOutput_;
    FileChannel* lastOnStandardOutput_ = nullptr;
};

}  // namespace flightplan
