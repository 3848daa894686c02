#include "textio/channel/output_file.h"

#include <array>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "platform/signals.h"
#include "textio/channel/file_error_codes.h"
#include "textio/number/number_text.h"
#include "textio/channel/printer_channel.h"
#include "textio/channel/serial_channel.h"
#include "textio/channel/typed_path.h"
#include "textio/channel/write_buffer.h"

namespace flightplan {

namespace {

enum class ChannelKind : std::uint8_t {
    nullDevice,
    keyboard,
    screen,
    console,
    printer,
    serial,
    characterDevice,
    diskFile,
};

struct DeviceName {
    std::string_view name;
    ChannelKind kind;
    int unit;
};

// Tested in this order on the upper-cased name; only the first five bytes count.
constexpr std::array deviceNames{
    DeviceName{"NULL:", ChannelKind::nullDevice, 0}, DeviceName{"KYBD:", ChannelKind::keyboard, 0},
    DeviceName{"SCRN:", ChannelKind::screen, 0},     DeviceName{"CONS:", ChannelKind::console, 0},
    DeviceName{"LPT1:", ChannelKind::printer, 1},    DeviceName{"LPT2:", ChannelKind::printer, 2},
    DeviceName{"LPT3:", ChannelKind::printer, 3},    DeviceName{"COM1:", ChannelKind::serial, 1},
    DeviceName{"COM2:", ChannelKind::serial, 2},     DeviceName{"COM3:", ChannelKind::serial, 3},
    DeviceName{"COM4:", ChannelKind::serial, 4},
};

constexpr std::size_t maxNameLength = 255;
constexpr std::string_view lineEnd = "\r\n";

std::string upperCased(std::string_view name) {
    std::string copy(name);
    for (char& byte : copy) {
        if (byte >= 'a' && byte <= 'z') byte = static_cast<char>(byte - 'a' + 'A');
    }
    return copy;
}

const DeviceName* deviceNamed(std::string_view upper) noexcept {
    if (upper.size() < 5) return nullptr;
    for (const auto& device : deviceNames) {
        if (upper.substr(0, 5) == device.name) return &device;
    }
    return nullptr;
}

}  // namespace

struct FileChannel {
    FileNumber number = 0;
    ChannelKind kind = ChannelKind::nullDevice;
    int unit = 0;
    platform::Handle handle = platform::Handle::none;
    std::unique_ptr<WriteBuffer> buffer;  // disk files only
    std::optional<SerialChannel> serial;
};

namespace {

[[noreturn]] void raiseFault(platform::FileFault fault, bool diskFile, Site site) {
    if (fault == platform::FileFault::interrupted) platform::throwIfInterrupted();
    raiseError(codeForFault(fault, diskFile), site);
}

struct WriteOutResult {
    platform::FileFault fault = platform::FileFault::none;
    Site site;
};

// Hands the buffered bytes to the file; the buffer is empty afterwards,
// whether or not they all got there.
WriteOutResult writeOutBuffer(const platform::FileServices& files, FileChannel& channel, Site fallback) {
    WriteBuffer& buffer = *channel.buffer;
    if (buffer.empty()) return {platform::FileFault::none, fallback};
    const auto bytes = buffer.bytes();
    const auto outcome = files.writeAll(channel.handle, bytes.data(), bytes.size());
    const Site failedAt = buffer.siteOf(outcome.written, fallback);
    buffer.clear();
    return {outcome.fault, failedAt};
}

}  // namespace

OutputFile::OutputFile(OutputTarget* screen, const platform::FileServices& files, platform::Handle console)
    : screen_(screen), files_(files), console_(console) {}

OutputFile::~OutputFile() { closeAllQuietly(); }

bool OutputFile::isOpen(FileNumber number) const noexcept {
    for (const auto& channel : channels_) {
        if (channel.number == number) return true;
    }
    return false;
}

FileChannel* OutputFile::find(FileNumber number) noexcept {
    for (auto& channel : channels_) {
        if (channel.number == number) return &channel;
    }
    return nullptr;
}

FileChannel& OutputFile::channel(FileNumber number, Site site) {
    FileChannel* found = find(number);
    if (found == nullptr) raiseError(ErrorCode::fileNotOpen, site);
    return *found;
}

void OutputFile::openForOutput(std::string_view name, FileNumber number, std::uint16_t, Site site) {
    const std::string_view typed = name.substr(0, maxNameLength);
    const std::string upper = upperCased(typed);
    if (typed.empty() || typed.find_first_of("*?") != std::string_view::npos)
        raiseError(ErrorCode::badFileName, site);
    if (isOpen(number)) raiseError(ErrorCode::alreadyOpen, site);

    try {
        channels_.emplace_front();
    } catch (const std::bad_alloc&) {
        raiseError(ErrorCode::outOfMemory, site);
    }
    FileChannel& opened = channels_.front();
    opened.number = number;
    const auto discard = [&] {
        if (opened.handle != platform::Handle::none) files_.close(opened.handle);
        channels_.pop_front();
    };
    try {
        bind(opened, typed, upper, site);
    } catch (const std::bad_alloc&) {
        discard();
        raiseError(ErrorCode::outOfMemory, site);
    } catch (...) {
        discard();
        throw;
    }
}

void OutputFile::bind(FileChannel& channel, std::string_view typed, std::string_view upper, Site site) {
    if (const DeviceName* device = deviceNamed(upper)) {
        channel.kind = device->kind;
        channel.unit = device->unit;
        if (device->kind == ChannelKind::keyboard) raiseError(ErrorCode::badDeviceMode, site);
        // Standard output that is the console's own terminal gets the plan
        // through the console, so the screen stays whole.
        if (device->kind == ChannelKind::console && screen_ != nullptr && platform::FileServices::isTerminal(console_))
            channel.kind = ChannelKind::screen;
        if (channel.kind == ChannelKind::screen && screen_ == nullptr) raiseError(ErrorCode::deviceUnavailable, site);
        if (device->kind == ChannelKind::serial) channel.serial = serialOpen(device->unit, upper.substr(5), site);
        return;
    }
    const auto file = files_.openForWriting(pathFromTypedName(typed));
    if (file.fault != platform::FileFault::none) raiseFault(file.fault, true, site);
    channel.handle = file.handle;
    if (file.kind == platform::HandleKind::characterDevice) {
        channel.kind = ChannelKind::characterDevice;
    } else {
        channel.kind = ChannelKind::diskFile;
        channel.buffer = std::make_unique<WriteBuffer>();
    }
}

void OutputFile::send(FileChannel& channel, std::string_view bytes, Site site) {
    if (bytes.empty()) return;
    switch (channel.kind) {
        case ChannelKind::nullDevice:
        case ChannelKind::keyboard:
            return;
        case ChannelKind::screen:
            screen_->writeText(bytes, site);
            return;
        case ChannelKind::printer:
            printerWrite(channel.unit, bytes, site);
            return;
        case ChannelKind::serial:
            serialWrite(*channel.serial, bytes, site);
            return;
        case ChannelKind::console:
        case ChannelKind::characterDevice: {
            const platform::Handle handle = channel.kind == ChannelKind::console ? console_ : channel.handle;
            const auto outcome = files_.writeAll(handle, bytes.data(), bytes.size());
            if (outcome.fault != platform::FileFault::none) raiseFault(outcome.fault, false, site);
            return;
        }
        case ChannelKind::diskFile: {
            WriteBuffer& buffer = *channel.buffer;
            if (!buffer.fits(bytes.size())) {
                const auto result = writeOutBuffer(files_, channel, site);
                if (result.fault != platform::FileFault::none) raiseFault(result.fault, true, result.site);
                platform::throwIfInterrupted();
            }
            if (buffer.fits(bytes.size())) {
                buffer.add(bytes, site);
                return;
            }
            const auto outcome = files_.writeAll(channel.handle, bytes.data(), bytes.size());
            if (outcome.fault != platform::FileFault::none) raiseFault(outcome.fault, true, site);
            return;
        }
    }
}

// The common case, kept short: a disk file's bytes that fit in its buffer.
bool OutputFile::gather(FileChannel& channel, std::string_view bytes, Site site) noexcept {
    if (channel.kind != ChannelKind::diskFile || !channel.buffer->fits(bytes.size())) return false;
    channel.buffer->add(bytes, site);
    return true;
}

void OutputFile::writeText(FileNumber number, std::string_view text, Site site) {
    FileChannel& found = channel(number, site);
    if (!gather(found, text, site)) send(found, text, site);
}

void OutputFile::writeNumber(FileNumber number, float value, Site site) {
    FileChannel& found = channel(number, site);
    send(found, formatSingle(value, site).view(), site);
}

void OutputFile::endLine(FileNumber number, Site site) {
    FileChannel& found = channel(number, site);
    if (gather(found, lineEnd, site)) return;
    // Disk files look for a signal each time their buffer is written out.
    if (found.kind != ChannelKind::diskFile) platform::throwIfInterrupted();
    switch (found.kind) {
        case ChannelKind::screen:
            screen_->endLine(site);
            return;
        case ChannelKind::printer:
            printerEndLine(found.unit, site);
            return;
        case ChannelKind::serial:
            serialEndLine(*found.serial, site);
            return;
        default:
            send(found, lineEnd, site);
            return;
    }
}

void OutputFile::writeOut(Site site) {
    for (auto& channel : channels_) {
        if (channel.kind != ChannelKind::diskFile) continue;
        const auto result = writeOutBuffer(files_, channel, site);
        if (result.fault != platform::FileFault::none) raiseFault(result.fault, true, result.site);
    }
}

void OutputFile::closeFirst(Site site) {
    OpenChannels closing;
    closing.splice(closing.begin(), channels_, channels_.begin());
    FileChannel& channel = closing.front();
    switch (channel.kind) {
        case ChannelKind::printer:
            printerClose(channel.unit, site);
            return;
        case ChannelKind::serial:
            serialClose(*channel.serial, site);
            return;
        case ChannelKind::diskFile:
        case ChannelKind::characterDevice: {
            const bool diskFile = channel.kind == ChannelKind::diskFile;
            WriteOutResult written{platform::FileFault::none, site};
            if (diskFile) written = writeOutBuffer(files_, channel, site);
            const auto closed = files_.close(channel.handle);
            closing.clear();
            if (written.fault != platform::FileFault::none) raiseFault(written.fault, true, written.site);
            if (closed != platform::FileFault::none) raiseFault(closed, diskFile, site);
            return;
        }
        default:
            return;
    }
}

void OutputFile::closeAll(Site site) {
    while (!channels_.empty()) closeFirst(site);
}

void OutputFile::closeAllQuietly() noexcept {
    while (!channels_.empty()) {
        try {
            closeFirst(Site{});
        } catch (...) {
        }
    }
}

}  // namespace flightplan
