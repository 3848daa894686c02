/*
 * Keeps the open output channels in a list and sends each write to the device or file its number
 * is bound to. An open settles the kind once, first by the table of device names, then by what the
 * file system reports for the path. Later calls find the record by number and dispatch on its
 * variant, where streams take shortcuts the other kinds lack. Channels sharing standard output are
 * kept in order through one remembered pointer, so writes go through `writing` rather than the
 * plain lookup. A record leaves the list before its device is closed, so a failed close cannot
 * leave it behind.
 */
#include "textio/channel/output_file.h"

#include <array>
#include <new>
#include <string>
#include <type_traits>

#include "platform/signals.h"
#include "platform/terminal_device.h"
#include "terminal/terminal_rules.h"
#include "textio/channel/channel_kind.h"
#include "textio/channel/file_error_codes.h"
#include "textio/channel/line_end.h"
#include "textio/channel/typed_path.h"
#include "textio/number/number_text.h"

namespace flightplan {

// Lives in a list node, so its address holds while other channels open and close;
// `lastOnStandardOutput_` relies on that.
struct FileChannel {
    FileNumber number;
    ChannelKind kind;
};

namespace {

// What binding a device name needs besides the name.
struct Binding {
    OutputTarget* screen;
    const platform::FileServices& files;
    platform::Handle standardOutput;
    int unit;
    // Valid only during the bind call, so a bind function must not keep it.
    std::string_view options;  // the bytes after the colon
    Site site;
};

ChannelKind bindNull(const Binding&) { return NullDevice{}; }

// The return type is there only to fit the table's function pointer; nothing is ever returned.
[[noreturn]] ChannelKind bindKeyboard(const Binding& binding) { raiseError(ErrorCode::badDeviceMode, binding.site); }

// The channel keeps the pointer it gets here, so a later `setScreen` affects only channels opened
// after it.
ChannelKind bindScreen(const Binding& binding) {
    if (binding.screen == nullptr) raiseError(ErrorCode::deviceUnavailable, binding.site);
    return ScreenDevice(*binding.screen);
}

// Standard output that is the console's own terminal gets the plan through
// the console, so the screen stays whole. Otherwise standard output is the
// plan's, and the final screen stays off it.
ChannelKind bindStandardOutput(const Binding& binding) {
    if (binding.screen != nullptr && platform::FileServices::isTerminal(binding.standardOutput))
        return ScreenDevice(*binding.screen);
    terminal::reserveStandardOutput();
    return StandardOutput(binding.files, binding.standardOutput);
}

ChannelKind bindPrinter(const Binding& binding) { return PrinterOutput{binding.unit}; }

ChannelKind bindSerial(const Binding& binding) {
    return SerialOutput{serialOpen(binding.unit, binding.options, binding.site)};
}

struct DeviceName {
    std::string_view name;
    ChannelKind (*bind)(const Binding&);
    int unit;
};

// Tested in this order on the upper-cased name; only the first five bytes count.
constexpr std::array deviceNames{
    DeviceName{"NULL:", bindNull, 0},    DeviceName{"KYBD:", bindKeyboard, 0},
    DeviceName{"SCRN:", bindScreen, 0},  DeviceName{"CONS:", bindStandardOutput, 0},
    DeviceName{"LPT1:", bindPrinter, 1}, DeviceName{"LPT2:", bindPrinter, 2},
    DeviceName{"LPT3:", bindPrinter, 3}, DeviceName{"COM1:", bindSerial, 1},
    DeviceName{"COM2:", bindSerial, 2},  DeviceName{"COM3:", bindSerial, 3},
    DeviceName{"COM4:", bindSerial, 4},
};

// Counted in bytes for a typed name, which is cut, and in characters for a whole path, which is
// refused.
constexpr std::size_t maxNameLength = 255;
// A zero byte would end the name the file system sees, so another file than
// the one shown in the saved line would be written.
constexpr std::string_view refusedNameBytes{"*?\0", 3};

// Changes a to z only, so bytes above 7Fh stay as they are. The options after a device's colon are
// upper-cased too.
std::string upperCased(std::string_view name) {
    std::string copy(name);
    for (char& byte : copy) {
        if (byte >= 'a' && byte <= 'z') byte = static_cast<char>(byte - 'a' + 'A');
    }
    return copy;
}

// The colon is part of the match: "lpt1:x" arrives as "LPT1:X" and finds the printer, while "LPT1"
// has four bytes and is taken as a path. Null means a path.
const DeviceName* deviceNamed(std::string_view upper) noexcept {
    if (upper.size() < 5) return nullptr;
    for (const auto& device : deviceNames) {
        if (upper.substr(0, 5) == device.name) return &device;
    }
    return nullptr;
}

// A path: standard output's own file is "CONS:", the terminal that shows the
// console is the screen, another character device is written through,
// anything else is a disk file.
ChannelKind bindPath(const Binding& binding, const std::string& path) {
    const platform::FileServices& files = binding.files;
    OutputTarget* screen = binding.screen;
    const Site site = binding.site;
    const auto file = files.openForWriting(path, binding.standardOutput);
    if (file.fault != platform::FileFault::none) raiseFileFault(file.fault, true, site);
    if (file.kind == platform::HandleKind::standardOutput) return bindStandardOutput(binding);
    // Until a channel object holds the handle, nothing else would close it. Making a DiskFile
    // allocates its buffer and can throw, so the handle is closed here before the exception goes
    // on to `bind`.
    try {
        if (file.kind == platform::HandleKind::characterDevice && screen != nullptr &&
            platform::showsConsole(file.handle)) {
            files.close(file.handle);
            return ScreenDevice(*screen);
        }
        if (file.kind == platform::HandleKind::characterDevice) return CharacterDevice(files, file.handle);
        return DiskFile(files, file.handle);
    } catch (...) {
        files.close(file.handle);
        throw;
    }
}

// Kinds that are no stream look for a signal at every line end.
template <class Kind>
void endLineOf(Kind& kind, Site site) {
    // Checked before the line end is sent, so an interrupted run leaves the line unended.
    if constexpr (!Stream<Kind>) platform::throwIfInterrupted();
    kind.endLine(site);
}

}  // namespace

OutputFile::OutputFile(OutputTarget* screen, const platform::FileServices& files, platform::Handle standardOutput)
    : screen_(screen), files_(files), standardOutput_(standardOutput) {}

OutputFile::~OutputFile() { closeAllQuietly(); }

bool OutputFile::isOpen(FileNumber number) const noexcept {
    for (const auto& channel : channels_) {
        if (channel.number == number) return true;
    }
    return false;
}

FileChannel& OutputFile::channel(FileNumber number, Site site) {
    for (auto& channel : channels_) {
        if (channel.number == number) return channel;
    }
    raiseError(ErrorCode::fileNotOpen, site);
}

// With numbers 1 and 2 both on standard output, text for 1 may still sit in its buffer when 2 is
// written. The switch writes out 1 first, then remembers 2. If that write-out throws, the pointer
// stays on 1.
FileChannel& OutputFile::writing(FileNumber number, Site site) {
    FileChannel& found = channel(number, site);
    if (std::holds_alternative<StandardOutput>(found.kind) && lastOnStandardOutput_ != &found) {
        if (lastOnStandardOutput_ != nullptr) std::get<StandardOutput>(lastOnStandardOutput_->kind).writeOut(site);
        lastOnStandardOutput_ = &found;
    }
    return found;
}

void OutputFile::openForOutput(std::string_view name, FileNumber number, Site site) {
    const std::string_view typed = name.substr(0, maxNameLength);
    bind(typed, pathFromTypedName(typed), number, site);
}

void OutputFile::openPathForOutput(std::string_view path, FileNumber number, Site site) {
    if (pathCharacters(path) > maxNameLength) raiseError(ErrorCode::badFileName, site);
    bind(path, std::string(path), number, site);
}

void OutputFile::bind(std::string_view name, const std::string& path, FileNumber number, Site site) {
    const std::string upper = upperCased(name);
    // The name is judged before the number, so a bad name on a number in use raises `badFileName`.
    if (name.empty() || name.find_first_of(refusedNameBytes) != std::string_view::npos)
        raiseError(ErrorCode::badFileName, site);
    if (isOpen(number)) raiseError(ErrorCode::alreadyOpen, site);

    try {
        // The record is allocated before anything is opened or emptied, so running out of memory
        // here touches no file. NullDevice holds the place until the real kind is known, and a
        // failed bind takes the record off again.
        channels_.push_front(FileChannel{number, NullDevice{}});
    } catch (const std::bad_alloc&) {
        raiseError(ErrorCode::outOfMemory, site);
    }
    try {
        const DeviceName* device = deviceNamed(upper);
        // `upper.substr(5)` is a temporary string that lives until this assignment ends, which
        // covers the whole bind call.
        channels_.front().kind =
            device != nullptr
                ? device->bind(Binding{screen_, files_, standardOutput_, device->unit, upper.substr(5), site})
                : bindPath(Binding{screen_, files_, standardOutput_, 0, {}, site}, path);
    } catch (const std::bad_alloc&) {
        channels_.pop_front();
        raiseError(ErrorCode::outOfMemory, site);
    } catch (...) {
        channels_.pop_front();
        throw;
    }
}

void OutputFile::writeText(FileNumber number, std::string_view text, Site site) {
    FileChannel& found = writing(number, site);
    // Tested after the lookup, so an empty text still raises `fileNotOpen` for an unopened number.
    if (text.empty()) return;
    std::visit([&](auto& kind) { kind.write(text, site); }, found.kind);
}

void OutputFile::writeNumber(FileNumber number, float value, Site site) {
    FileChannel& found = writing(number, site);
    const auto text = formatSingle(value, site);
    std::visit([&](auto& kind) { kind.write(text.view(), site); }, found.kind);
}

void OutputFile::endLine(FileNumber number, Site site) {
    std::visit([&](auto& kind) { endLineOf(kind, site); }, writing(number, site).kind);
}

void OutputFile::writeLine(FileNumber number, std::string_view text, Site site) {
    std::visit(
        [&](auto& kind) {
            if constexpr (Stream<std::decay_t<decltype(kind)>>) {
                kind.writeLine(text, site);
            } else {
                if (!text.empty()) kind.write(text, site);
                endLineOf(kind, site);
            }
        },
        writing(number, site).kind);
}

OutputTarget::LineRoom OutputFile::lineRoom(FileNumber number, std::size_t atLeast, Site site) {
    return std::visit(
        [&](auto& kind) -> OutputTarget::LineRoom {
            // Other kinds yield an empty room, which tells the caller to use `writeLine` instead.
            if constexpr (Stream<std::decay_t<decltype(kind)>>) return {kind.lineRoom(atLeast, site), fileLineEnd};
            return {};
        },
        writing(number, site).kind);
}

// The plain lookup is enough because `lineRoom` has already been through `writing`. Call it only
// after a room that was not empty, with no other write in between: the stream uses its buffer
// without checking that it has one.
void OutputFile::tookLines(FileNumber number, std::size_t size, Site site) {
    std::visit(
        [&](auto& kind) {
            if constexpr (Stream<std::decay_t<decltype(kind)>>) kind.tookLines(size, site);
        },
        channel(number, site).kind);
}

// List order does no harm on standard output, since `writing` empties the former channel at each
// switch. A failure ends the loop, and the channels behind it keep their bytes.
void OutputFile::writeOut(Site site) {
    for (auto& channel : channels_) {
        std::visit(
            [&](auto& kind) {
                if constexpr (Stream<std::decay_t<decltype(kind)>>) kind.writeOut(site);
            },
            channel.kind);
    }
}

// The record is freed whether or not the close fails.
void OutputFile::closeFirst(Site site) {
    // Needs a non-empty list. The splice moves the node without allocating or changing its
    // address, so the comparison below still works. The pointer is cleared before the close, which
    // may throw and destroy the record.
    OpenChannels closing;
    closing.splice(closing.begin(), channels_, channels_.begin());
    if (lastOnStandardOutput_ == &closing.front()) lastOnStandardOutput_ = nullptr;
    std::visit([&](auto& kind) { kind.close(site); }, closing.front().kind);
}

void OutputFile::closeAll(Site site) {
    while (!channels_.empty()) closeFirst(site);
}

// Ends even when closes fail, because `closeFirst` removes a record before closing it. An
// interruption thrown by a close is swallowed as well.
void OutputFile::closeAllQuietly() noexcept {
    while (!channels_.empty()) {
        try {
            closeFirst(Site{});
        } catch (...) {
        }
    }
}

}  // namespace flightplan
