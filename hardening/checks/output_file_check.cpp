/*
 * Drives an output-file class through a run of operations picked by the input bytes, on a file
 * system held in memory, and checks that no byte is lost or altered without an error. One stream
 * of bytes decides both the operations and which system calls fail. Beside each write the check
 * records what the program meant to reach the file, the screen or standard output. After the run
 * it compares these records with what arrived: a file may hold just the beginning of its record,
 * unless it was closed without an error.
 */
#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "hardening/checks/fuzz_checks.h"
#include "platform/linux/file_errors.h"
#include "textio/number/number_text.h"
#include "textio/channel/output_file.h"
#include "textio/channel/typed_path.h"

namespace flightplan::hardening {

namespace {

using platform::FileFault;
using platform::Handle;

// Opened files get handles counting up from 10, so this value stays apart from them as long as no
// more than 990 opens succeed in a run.
constexpr Handle consoleHandle{1000};
// A decision byte picks an entry by its distance from the failure threshold, modulo the 20
// entries: in failure(), 200 gives ENOSPC, 208 gives EINTR and 220 is ENOSPC again. Reordering or
// extending the list changes what an existing input does.
constexpr int errors[] = {ENOSPC, EDQUOT, EFBIG,  EIO,   EPIPE,  EACCES, EPERM,   EROFS,        EINTR,  EAGAIN,
                          ENOMEM, EBADF,  EINVAL, ENXIO, ENOENT, EISDIR, ENOTDIR, ENAMETOOLONG, EMFILE, EBUSY};

// A file system in memory whose every call may fail, as the input decides.
struct FakeSystem {
    struct File {
        std::string bytes;
        bool device = false;
    };
    // Not owned: it points to the stream local to checkOutputFile, and must be set before the
    // first call that asks for a decision.
    ByteStream* decisions = nullptr;
    std::map<std::string, File> files;
    std::map<Handle, std::string> open;  // handle to path
    std::intptr_t nextHandle = 10;
    // Counts failed calls as well as successful ones. Comparing it before and after an open shows
    // whether a name was refused without asking the system.
    int calls = 0;
    // Set when closing a known handle fails other than by interruption. It stays set until the
    // closeAll step clears it.
    bool failedClose = false;

    // Most calls succeed; a decision byte from 200 on makes one fail.
    FileFault failure() {
        ++calls;
        const int decision = decisions->byte();
        if (decision < 200) return FileFault::none;
        return platform::faultFromErrno(errors[static_cast<std::size_t>(decision - 200) % std::size(errors)]);
    }
    File console;  // standard output, apart from every path
    // An unknown handle throws std::out_of_range from at(), so callers check the handle or rely on
    // the channel passing a live one.
    File& fileOf(Handle handle) {
        if (handle == consoleHandle) return console;
        return files[open.at(handle)];
    }
};

// The calls below are lambdas without captures, so the state they share has to live outside them.
FakeSystem fake;

// The entries are matched by position, so their order must follow what FileCalls expects. Each
// failure is decided before the call changes anything, except in close, which drops the handle
// either way.
const platform::FileCalls fakeCalls{
    [](const char* path, bool create, FileFault* fault) -> Handle {
        if (const FileFault failed = fake.failure(); failed != FileFault::none) {
            *fault = failed;
            return Handle::none;
        }
        // Looked up before files[path] inserts the entry. Inserting into a std::map leaves
        // iterators valid, so found still tells a new file from an old one afterwards.
        const auto found = fake.files.find(path);
        if (found == fake.files.end() && !create) {
            *fault = FileFault::fileNotFound;
            return Handle::none;
        }
        auto& file = fake.files[path];
        // Just a new file draws this extra byte, and 240 to 255 make it a device for the rest of
        // the run. A regular file keeps its old bytes through an open; emptying it is a separate
        // call.
        if (found == fake.files.end()) file.device = fake.decisions->byte() >= 240;
        // A device keeps nothing: what it got is counted from each open.
        if (file.device) file.bytes.clear();
        const Handle handle{fake.nextHandle++};
        fake.open[handle] = path;
        return handle;
    },
    [](Handle handle, const char* bytes, std::size_t size, FileFault* fault) -> std::int64_t {
        // An unknown handle is refused before a decision byte is drawn, and is not counted in
        // calls.
        if (handle != consoleHandle && !fake.open.count(handle)) {
            *fault = FileFault::other;
            return -1;
        }
        // Does not use failure(), because a write has a third outcome: below 200 it takes
        // everything, from 200 to 209 half, and from 210 on it fails. Half is rounded down, so a
        // short write of 7 bytes takes 3 and one of a single byte takes 0 and still succeeds.
        const int decision = fake.decisions->byte();
        ++fake.calls;
        if (decision >= 200 && decision < 210) size /= 2;  // a short write
        if (decision >= 210) {
            *fault = platform::faultFromErrno(errors[static_cast<std::size_t>(decision - 210) % std::size(errors)]);
            return -1;
        }
        fake.fileOf(handle).bytes.append(bytes, size);
        return static_cast<std::int64_t>(size);
    },
    [](Handle handle) -> FileFault {
        if (const FileFault failed = fake.failure(); failed != FileFault::none) return failed;
        fake.fileOf(handle).bytes.clear();
        return FileFault::none;
    },
    [](Handle handle, platform::FileType* type) -> FileFault {
        // Standard output is never marked as a device, so it is reported here as a regular file.
        // On failure the type is left untouched.
        if (const FileFault failed = fake.failure(); failed != FileFault::none) return failed;
        *type = fake.fileOf(handle).device ? platform::FileType::stream : platform::FileType::regular;
        return FileFault::none;
    },
    [](Handle handle) -> FileFault {
        const FileFault failed = fake.failure();
        // The handle is erased even when the close is to fail, so closing it a second time gives
        // FileFault::other.
        const bool known = fake.open.erase(handle) > 0;
        if (!known) return FileFault::other;
        // Linux has closed the descriptor after EINTR too; the channel may take it as done.
        fake.failedClose = fake.failedClose || (failed != FileFault::none && failed != FileFault::interrupted);
        return failed;
    },
    [](Handle) -> FileFault { return fake.failure(); },
    [](Handle) {},
    // Every path is a file of its own, apart from standard output.
    [](Handle, Handle) { return false; },
};

// Receives what goes to "SCRN:" channels. Numbers have to arrive here already turned into text, so
// a direct writeNumber breaks the check.
struct ScreenRecord final : OutputTarget {
    std::string bytes;
    void writeText(std::string_view text, Site) override { bytes += text; }
    void writeNumber(float, Site) override { throw InvariantBroken("the screen channel wrote a number itself"); }
    void endLine(Site) override { bytes += "\r\n"; }
};

// A short list, so that steps often meet a number already in use; it includes both ends of the
// signed 16-bit range.
constexpr FileNumber numbers[] = {1, 2, 3, -32768, 32767};

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Printers and serial ports are real devices: the fuzz input never names them.
bool namesRealDevice(std::string_view name) {
    // The colon is part of the match: "lpt1:x" names a device, while "LPT1" has four characters
    // and counts as an ordinary file name. The size test comes first to guard the indexing.
    const std::string head = upper(name.substr(0, 5));
    return head.size() == 5 && head[4] == ':' &&
           ((head.compare(0, 3, "LPT") == 0 && head[3] >= '1' && head[3] <= '3') ||
            (head.compare(0, 3, "COM") == 0 && head[3] >= '1' && head[3] <= '4'));
}

std::string chooseName(ByteStream& in) {
    // The name with a zero byte inside needs its explicit length, as a plain literal would end at
    // that byte. The name of 300 characters goes past the 255 at which the check cuts names.
    static const std::string names[] = {"plan.txt",
                                        "PLAN.TXT",
                                        "b",
                                        "NULL:",
                                        "null:extra",
                                        "SCRN:",
                                        "CONS:",
                                        "KYBD:",
                                        "",
                                        "a*b",
                                        "what?",
                                        std::string(300, 'n'),
                                        std::string("a\0b", 3),
                                        "LPT1",
                                        "dir/plan.txt"};
    // One choice more than the table has entries: the last one takes up to 39 raw bytes from the
    // input as the name.
    const int choice = in.below(static_cast<int>(std::size(names)) + 1);
    if (choice < static_cast<int>(std::size(names))) return names[choice];
    return std::string(in.bytes(static_cast<std::size_t>(in.below(40))));
}

// What the program meant each open file to hold, by the path it opened.
struct Intended {
    std::string path;  // "" for a channel without a file
    bool screen = false;
    bool console = false;
    bool discard = false;
};


}  // namespace

void checkOutputFile(const std::uint8_t* data, std::size_t size) {
    ByteStream in(data, size);
    fake = FakeSystem{};
    // Has to follow the reset above, which sets the pointer back to null.
    fake.decisions = &in;
    resetErrorState();
    ScreenRecord screen;
    platform::FileServices services(fakeCalls);
    std::map<std::string, std::string> meant;  // per path, since its last open
    std::string meantScreen, meantConsole;
    std::map<FileNumber, Intended> channels;
    std::set<std::string> mustBeWhole;  // files closed by closeAll without a failure raised
    // Ends the loop after the first run-time error, and lifts the demand that closed files be
    // complete.
    bool raised = false;
    {
        // The inner block destroys the channels before the check for open handles, so handles
        // released by the destructor count as closed.
        OutputFile files(&screen, services, consoleHandle);
        // Called before the write it describes. If that write fails halfway, the record holds all
        // of the text and the file a beginning of it, which the final comparison accepts. A number
        // without a recorded channel adds nothing.
        const auto add = [&](FileNumber number, std::string_view bytes) {
            const auto found = channels.find(number);
            if (found == channels.end()) return;
            if (found->second.screen)
                meantScreen += bytes;
            else if (found->second.console)
                meantConsole += bytes;
            else if (!found->second.discard)
                meant[found->second.path] += bytes;
        };
        for (int step = 0; step < 200 && !in.empty() && !raised; ++step) {
            const int op = in.below(9);
            const FileNumber number = numbers[in.below(static_cast<int>(std::size(numbers)))];
            try {
                switch (op) {
                case 0: {
                    const std::string name = chooseName(in);
                    if (namesRealDevice(name)) break;
                    // Two channels on one file overwrite each other, here as on any system.
                    const std::string path = pathFromTypedName(name.substr(0, 255));
                    bool shared = false;
                    // The same number is let through, so that opening an open number is still
                    // tried. isOpen is asked because a recorded channel alone does not prove that
                    // it is open.
                    for (const auto& [n, intended] : channels)
                        shared = shared || (n != number && intended.path == path && files.isOpen(n));
                    if (shared) break;
                    const int callsBefore = fake.calls;
                    const std::string typed = name.substr(0, 255);
                    // The explicit length 3 makes the zero byte one of the characters searched
                    // for.
                    const bool badName =
                        typed.empty() || typed.find_first_of(std::string_view("*?\0", 3)) != std::string::npos;
                    const bool wasOpen = files.isOpen(number);
                    try {
                        files.openForOutput(name, number);
                    } catch (const RunTimeError& error) {
                        // The order of these tests is the precedence expected of the errors: "a*b"
                        // on a number already open must give 64, not 55. Other failures, such as
                        // one from the system, pass with whatever code they carry.
                        if (badName)
                            require(error.code == 64, "a bad name not refused with 64");
                        else if (wasOpen)
                            require(error.code == 55, "an open number not refused with 55");
                        else if (upper(typed.substr(0, 5)) == "KYBD:")
                            require(error.code == 54, "KYBD: not 54");
                        if (badName || wasOpen) require(fake.calls == callsBefore, "a refused name reached the system");
                        // Passed on to the outer handler, which ends the run; the channel is then
                        // not recorded.
                        throw;
                    }
                    require(!badName && !wasOpen, "a bad name or an open number was accepted");
                    const std::string head = upper(typed.substr(0, 5));
                    Intended intended;
                    if (head == "SCRN:")
                        intended.screen = true;
                    else if (head == "CONS:")
                        intended.console = true;
                    else if (head == "NULL:")
                        intended.discard = true;
                    else
                        intended.path = path;
                    // "CONS:" asks what standard output is (a file takes the disk
                    // codes), and nothing else.
                    if (intended.screen || intended.console || intended.discard)
                        require(fake.calls == callsBefore + (intended.console ? 1 : 0),
                                "a device name reached the file system");
                    else {
                        // Done once the open has succeeded: the file starts empty again, and an
                        // earlier clean close says nothing about its new contents.
                        meant[intended.path].clear();
                        mustBeWhole.erase(intended.path);
                    }
                    channels[number] = intended;
                    break;
                }
                case 1: {
                    const auto text = in.bytes(static_cast<std::size_t>(in.below(120)));
                    add(number, text);
                    files.writeText(number, text);
                    break;
                }
                case 2:
                    add(number, "\r\n");
                    files.endLine(number);
                    break;
                case 3: {
                    std::uint32_t bits = 0;
                    // The first byte becomes the highest: 3F 80 00 00 gives 0x3F800000, which is
                    // 1.0. Any bit pattern can come up, infinities and NaN included.
                    for (int i = 0; i < 4; ++i) bits = bits << 8 | in.byte();
                    float value;
                    std::memcpy(&value, &bits, sizeof value);
                    // For an infinity or NaN nothing is recorded, so text written for one would
                    // count as bytes nobody meant. The temporary that view() refers to lives until
                    // add returns.
                    if (files.isOpen(number) && std::isfinite(value)) add(number, formatSingle(value).view());
                    files.writeNumber(number, value);
                    break;
                }
                case 4:
                    files.writeOut();
                    break;
                case 5: {
                    // Cleared so that just the closes made by this closeAll are judged.
                    fake.failedClose = false;
                    std::set<std::string> closing;
                    // Gathered before closeAll, since afterwards the channels no longer count as
                    // open. The paths are added to mustBeWhole only if closeAll returns without
                    // throwing.
                    for (const auto& [n, intended] : channels)
                        if (!intended.path.empty() && files.isOpen(n)) closing.insert(intended.path);
                    files.closeAll();
                    require(!fake.failedClose, "a failed close was not reported");
                    mustBeWhole.insert(closing.begin(), closing.end());
                    channels.clear();
                    break;
                }
                // Writes 70000 to 71785 bytes of one letter. The letter changes with the step, so
                // blocks from neighbouring steps can be told apart if they are swapped or dropped.
                case 6: {
                    // More than a buffer at once.
                    const std::string text(70000 + static_cast<std::size_t>(in.byte()) * 7,
                                           static_cast<char>('A' + step % 26));
                    add(number, text);
                    files.writeText(number, text);
                    break;
                }
                case 7: {
                    files.closeAllQuietly();
                    channels.clear();
                    // The end sequence drops what standard output still held
                    // back when it cannot take it; what came before stands.
                    const std::string& console = fake.console.bytes;
                    require(meantConsole.compare(0, console.size(), console) == 0 &&
                                console.size() <= meantConsole.size(),
                            "the console channel wrote other bytes");
                    // Later output follows what really arrived. If "abc" was meant, "ab" arrived
                    // and "d" comes next, the console holds "abd", which would not match a record
                    // still reading "abcd".
                    meantConsole = console;
                    break;
                }
                case 8: {
                    // Several whole lines, some of them empty.
                    std::vector<std::string> texts(static_cast<std::size_t>(in.below(40)));
                    for (auto& text : texts) text = in.bytes(static_cast<std::size_t>(in.below(40)));
                    // These views point into texts, which must stay unchanged until the last line
                    // is written.
                    const std::vector<std::string_view> lines(texts.begin(), texts.end());
                    // All lines are recorded before the first is written, so an error at any of
                    // them leaves the file a beginning of the record.
                    for (const auto line : lines) {
                        add(number, line);
                        add(number, "\r\n");
                    }
                    for (const auto line : lines) files.writeLine(number, line);
                    break;
                }
                }
            } catch (const RunTimeError& error) {
                require(error.code != 0, "a run-time error without a code");
                raised = true;
            }
            checkPendingError();
        }
        // The end sequence.
        files.closeAllQuietly();
        for (const FileNumber number : numbers) require(!files.isOpen(number), "a channel still open after the end");
    }
    require(fake.open.empty(), "a file handle left open");

    for (const auto& [path, bytes] : meant) {
        const auto file = fake.files.find(path);
        if (file == fake.files.end()) continue;
        const std::string& kept = file->second.bytes;
        // What was kept must be a prefix: "ab" passes for "abc", while "ac" or "abcd" does not.
        if (kept.size() > bytes.size() || bytes.compare(0, kept.size(), kept) != 0)
            throw InvariantBroken("file " + path + ": " + std::to_string(kept.size()) +
                                  " bytes, not the start of the " + std::to_string(bytes.size()) +
                                  " written to it: \"" + kept.substr(0, 60) + "\"");
        // After an error completeness is not asked for: an open that fails after emptying the file
        // leaves the old record in place, for example.
        if (mustBeWhole.count(path) && !raised && kept != bytes)
            throw InvariantBroken("file " + path + ": bytes lost without an error");
    }
    // Compared for equality, not as a prefix, because the injected failures do not touch the
    // screen record.
    require(screen.bytes == meantScreen, "the screen channel lost or changed bytes");
    const std::string& console = fake.console.bytes;
    require(meantConsole.compare(0, console.size(), console) == 0 && console.size() <= meantConsole.size(),
            "the console channel wrote other bytes");
    resetErrorState();
}

}  // namespace flightplan::hardening
