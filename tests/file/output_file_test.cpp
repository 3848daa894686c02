#include "textio/channel/output_file.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <pty.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "fake_file_calls.h"
#include "platform/linux/descriptor.h"
#include "platform/signals.h"
#include "support/raised_code.h"
#include "support/recording_target.h"
#include "support/temp_folder.h"
#include "textio/channel/write_buffer.h"

namespace flightplan {
namespace {

using platform::FileFault;
using support::contentsOf;
using support::script;
using support::TempFolder;

using support::codeOf;

class OutputFileTest : public ::testing::Test {
protected:
    TempFolder folder;
    support::RecordingTarget screen;
    OutputFile file{&screen, platform::FileServices{support::scriptedFileCalls()}};
};

TEST_F(OutputFileTest, DiskFileHoldsExactlyTheBytesWithCrLfLineEnds) {
    const auto path = folder / "PLAN.TXT";
    file.openForOutput(path, 1);
    file.writeText(1, "abc");
    file.endLine(1);
    file.writeText(1, "");
    file.endLine(1);
    file.writeText(1, "\xF8");
    file.endLine(1);
    file.closeAll();
    EXPECT_EQ(contentsOf(path), "abc\r\n\r\n\xF8\r\n");
    EXPECT_FALSE(file.isOpen(1));
}

TEST_F(OutputFileTest, OpenEmptiesAnExistingFileAndCreatesANewOneAtOnce) {
    const auto existing = folder / "old.txt";
    support::writeFile(existing, "previous contents");
    file.openForOutput(existing, 1);
    EXPECT_EQ(contentsOf(existing), "");

    const auto created = folder / "new.txt";
    file.openForOutput(created, 2);
    EXPECT_TRUE(std::filesystem::exists(created));
    EXPECT_EQ(std::filesystem::file_size(created), 0u);
    EXPECT_EQ(std::filesystem::status(created).permissions() & std::filesystem::perms::owner_write,
              std::filesystem::perms::owner_write);
}

TEST_F(OutputFileTest, NameKeepsItsCaseAndReachesTheFileSystemAsUtf8) {
    file.openForOutput(folder / "plan.txt", 1);
    file.openForOutput(folder / "deg\xF8\x01.txt", 2);
    file.closeAll();
    EXPECT_TRUE(std::filesystem::exists(folder / "plan.txt"));
    EXPECT_FALSE(std::filesystem::exists(folder / "PLAN.TXT"));
    EXPECT_TRUE(std::filesystem::exists(folder / "deg\u00B0\u263A.txt"));
}

TEST_F(OutputFileTest, OnlyTheFirst255BytesOfTheNameCount) {
    const std::string prefix = folder.path().string() + "/";
    const std::string kept = prefix + std::string(255 - prefix.size(), 'n');
    file.openForOutput(kept + "more*?", 1);
    file.closeAll();
    EXPECT_TRUE(std::filesystem::exists(kept));
}

TEST_F(OutputFileTest, UnusableNamesFailWith64BeforeAnySystemCall) {
    const std::string names[] = {"", "*", "a?b", "PLAN*.TXT", std::string("ab\0cd", 5)};
    for (const std::string& name : names) {
        EXPECT_EQ(codeOf([&] { file.openForOutput(name, 1); }), 64) << '"' << name << '"';
        EXPECT_FALSE(file.isOpen(1));
    }
    EXPECT_EQ(script.calls, 0);
}

TEST_F(OutputFileTest, FileNumbersMustBeOpenOnceAndOpenToBeWritten) {
    EXPECT_EQ(codeOf([&] { file.writeText(1, "x"); }), 52);
    EXPECT_EQ(codeOf([&] { file.endLine(1); }), 52);
    file.openForOutput("NULL:", 1);
    EXPECT_EQ(codeOf([&] { file.openForOutput(folder / "a", 1); }), 55);
    EXPECT_FALSE(std::filesystem::exists(folder / "a"));
    EXPECT_EQ(codeOf([&] { file.writeText(2, "x"); }), 52);
    file.openForOutput(folder / "b", -7);
    file.writeText(-7, "b");
    file.closeAll();
    EXPECT_FALSE(file.isOpen(1));
    EXPECT_EQ(contentsOf(folder / "b"), "b");
}

TEST_F(OutputFileTest, DeviceNamesAreTestedOnTheUpperCasedFirstFiveBytes) {
    for (const std::string name : {"NULL:", "null:", "Null:whatever.txt"}) {
        file.openForOutput(name, 1);
        file.writeText(1, "discarded");
        file.endLine(1);
        file.closeAll();
    }
    for (const std::string name : {"KYBD:", "kybd:x"}) {
        EXPECT_EQ(codeOf([&] { file.openForOutput(name, 1); }), 54) << name;
        EXPECT_FALSE(file.isOpen(1));
    }
    EXPECT_EQ(script.calls, 0);

    // Without its colon a device name is an ordinary file name.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    file.openForOutput("null", 1);
    file.closeAll();
    std::filesystem::current_path(previous);
    EXPECT_TRUE(std::filesystem::exists(folder / "null"));
}

TEST_F(OutputFileTest, ScreenWritesThroughTheConsole) {
    file.openForOutput("scrn:", 1);
    file.writeText(1, "line");
    file.endLine(1);
    file.writeText(1, "next");
    file.closeAll();
    EXPECT_EQ(screen.lines, (std::vector<std::string>{"line", "next"}));

    OutputFile noScreen;
    EXPECT_EQ(codeOf([&] { noScreen.openForOutput("SCRN:", 1); }), 68);

    // Standard output on a terminal is where the console is shown.
    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    support::RecordingTarget shown;
    OutputFile onTerminal(&shown, platform::FileServices{}, platform::handleOf(terminal));
    onTerminal.openForOutput("CONS:", 1);
    onTerminal.writeText(1, "plan");
    onTerminal.endLine(1);
    onTerminal.closeAll();
    EXPECT_EQ(shown.lines, (std::vector<std::string>{"plan", ""}));
    ::close(terminal);
}

// Off a terminal "CONS:" gathers like a disk file: the reader gets the bytes
// when they are written out, and a reader gone is raised at the write whose
// bytes it did not get, with the device code. On a terminal with no screen to
// go through, each write reaches it at once.
TEST_F(OutputFileTest, ConsoleIsBufferedOffATerminalAndWrittenThroughOnOne) {
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_NONBLOCK), 0);
    std::signal(SIGPIPE, SIG_IGN);
    OutputFile console(nullptr, platform::FileServices{}, platform::handleOf(ends[1]));
    console.openForOutput("CONS:", 1);
    console.writeText(1, "a\xF8");
    console.endLine(1);
    char bytes[16] = {};
    EXPECT_EQ(::read(ends[0], bytes, sizeof bytes), -1);
    console.writeOut();
    ASSERT_EQ(::read(ends[0], bytes, sizeof bytes), 4);
    EXPECT_EQ(std::string(bytes, 4), "a\xF8\r\n");

    ::close(ends[0]);
    const Site lost;
    console.writeText(1, "lost", lost);
    try {
        console.closeAll();
        ADD_FAILURE() << "a reader gone was not reported";
    } catch (const RunTimeError& error) {
        EXPECT_EQ(error.code, 57);
        EXPECT_EQ(error.locator, lost.locator());
    }
    EXPECT_FALSE(console.isOpen(1));
    ::close(ends[1]);

    int terminal = -1;
    int shown = -1;
    ASSERT_EQ(::openpty(&terminal, &shown, nullptr, nullptr, nullptr), 0);
    OutputFile onTerminal(nullptr, platform::FileServices{}, platform::handleOf(shown));
    onTerminal.openForOutput("CONS:", 1);
    onTerminal.writeText(1, "now");
    ASSERT_EQ(::read(terminal, bytes, sizeof bytes), 3);
    EXPECT_EQ(std::string(bytes, 3), "now");
    onTerminal.closeAll();
    ::close(shown);
    ::close(terminal);
}

// A closed "CONS:" channel is no longer the last writer on standard output:
// a later one writes without handing over for it (its record may by then
// hold another channel).
TEST_F(OutputFileTest, AClosedConsoleChannelIsForgottenAsStandardOutputsLastWriter) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    {
        OutputFile console(nullptr, platform::FileServices{}, platform::handleOf(ends[1]));
        console.openForOutput("CONS:", 1);
        console.writeText(1, "first ");
        console.closeAll();
        console.openForOutput("NULL:", 2);  // may take the closed channel's record
        console.openForOutput("CONS:", 3);
        console.writeText(3, "second");
        console.closeAll();
    }
    ::close(ends[1]);
    char bytes[32] = {};
    const ssize_t got = ::read(ends[0], bytes, sizeof bytes);
    EXPECT_EQ(std::string(bytes, got > 0 ? static_cast<std::size_t>(got) : 0), "first second");
    ::close(ends[0]);
}

// Whole lines reach the file as if each had been written and ended by itself,
// across the buffer's end and around a line too long for it, and keep their
// site.
TEST_F(OutputFileTest, WholeLinesKeepTheirBytesAndTheirSite) {
    const auto path = folder / "lines";
    const std::string longLine(2 * WriteBuffer::capacity, 'L');
    std::vector<std::string_view> lines;
    std::string expected = "head";
    for (int i = 0; i < 5000; ++i) {
        lines.push_back(i % 7 == 0 ? "" : "Lalande 21185           0,0");
        if (i == 2500) lines.push_back(longLine);
    }
    for (const auto line : lines) expected += std::string(line) + "\r\n";
    file.openForOutput(path, 1);
    file.writeText(1, "head");
    for (const auto line : lines) file.writeLine(1, line);
    file.closeAll();
    EXPECT_EQ(contentsOf(path), expected);

    const struct {
        std::size_t limit;
        bool atLines;
    } cases[] = {{2, false}, {4, true}, {5, true}, {40, true}};
    for (const auto& c : cases) {
        file.openForOutput(path, 1);
        script.writeLimit = c.limit;
        script.written = 0;
        const Site text;
        const Site together;
        file.writeText(1, "head", text);
        const std::string_view two[] = {"Sol                     0,0", "Vefaol                  2,-2"};
        for (const auto line : two) file.writeLine(1, line, together);
        try {
            file.closeAll();
            ADD_FAILURE() << "no failure at limit " << c.limit;
        } catch (const RunTimeError& error) {
            EXPECT_EQ(error.code, 61);
            EXPECT_EQ(error.locator, (c.atLines ? together : text).locator()) << "limit " << c.limit;
        }
        const std::string all = "head" + std::string(two[0]) + "\r\n" + std::string(two[1]) + "\r\n";
        EXPECT_EQ(contentsOf(path), all.substr(0, c.limit));
    }
}

// Lines written in place into a disk file's buffer, around texts and whole
// lines written the usual way: a full buffer goes out in whole units at offsets
// that are multiples of the unit, and the file holds every byte in order.
TEST_F(OutputFileTest, FullBuffersGoOutInWholeUnitsAtUnitOffsets) {
    const auto path = folder / "units";
    const std::string_view line = "Lalande 21185           0,0";
    std::string expected;
    file.openForOutput(path, 1);
    const auto writeInPlace = [&](int lines) {
        for (int written = 0; written < lines;) {
            const auto room = file.lineRoom(1, 32);
            ASSERT_GE(room.bytes.size(), 32u);
            ASSERT_EQ(room.lineEnd, "\r\n");
            std::size_t used = 0;
            for (; written < lines && room.bytes.size() - used >= 32; ++written) {
                std::memcpy(room.bytes.data() + used, line.data(), line.size());
                std::memcpy(room.bytes.data() + used + line.size(), "\r\n", 2);
                used += line.size() + 2;
                expected += std::string(line) + "\r\n";
            }
            file.tookLines(1, used);
        }
    };
    file.writeText(1, "head");
    expected += "head";
    writeInPlace(10000);
    const std::string_view some[] = {"Sol                     0,0", ""};
    for (int i = 0; i < 3000; ++i) {
        for (const auto text : some) file.writeLine(1, text);
    }
    for (int i = 0; i < 3000; ++i) expected += std::string(some[0]) + "\r\n\r\n";
    writeInPlace(10000);
    file.closeAll();
    EXPECT_EQ(contentsOf(path), expected);
    ASSERT_GT(script.writeSizes.size(), 4u);
    for (std::size_t i = 0; i + 1 < script.writeSizes.size(); ++i)
        EXPECT_EQ(script.writeSizes[i], WriteBuffer::unit) << "write " << i;
}

// What a full buffer keeps of a part unit keeps its sites, and so do the
// writes after it: a failure found at the next write-out is raised at the
// write whose bytes it met.
TEST_F(OutputFileTest, BytesKeptPastAUnitKeepTheirSites) {
    const auto path = folder / "kept-sites";
    const std::string first(WriteBuffer::unit - 10, 'a');
    const Site firstSite;
    const Site keptSite;
    const Site laterSite;
    const struct {
        std::size_t takenAfterTheUnit;
        const Site& failing;
        std::string kept;
    } cases[] = {
        {5, keptSite, first + std::string(15, 'b')},
        {100, laterSite, first + std::string(20, 'b') + std::string(90, 'c')},
    };
    for (const auto& c : cases) {
        file.openForOutput(path, 1);
        script.writeLimit = WriteBuffer::unit + c.takenAfterTheUnit;
        script.written = 0;
        script.writeSizes.clear();
        file.writeText(1, first, firstSite);
        file.writeText(1, std::string(20, 'b'), keptSite);  // 10 go out with the first unit, 10 are kept
        file.writeText(1, std::string(WriteBuffer::capacity - 20, 'c'), laterSite);  // does not fit: a unit goes out
        EXPECT_EQ(script.writeSizes, std::vector<std::size_t>{WriteBuffer::unit});
        try {
            file.closeAll();
            ADD_FAILURE() << "no failure";
        } catch (const RunTimeError& error) {
            EXPECT_EQ(error.code, 61);
            EXPECT_EQ(error.locator, c.failing.locator()) << c.takenAfterTheUnit << " bytes after the unit";
        }
        EXPECT_EQ(contentsOf(path), c.kept);
    }
}

// Only a stream with a buffer offers room.
TEST_F(OutputFileTest, KindsWithoutABufferOfferNoRoom) {
    file.openForOutput("SCRN:", 1);
    file.openForOutput("NULL:", 2);
    EXPECT_TRUE(file.lineRoom(1, 32).bytes.empty());
    EXPECT_TRUE(file.lineRoom(2, 32).bytes.empty());
    file.openForOutput(folder / "room", 3);
    EXPECT_GE(file.lineRoom(3, 32).bytes.size(), 32u);
    EXPECT_TRUE(file.lineRoom(3, WriteBuffer::capacity).bytes.empty());
}

// A kind that is no stream takes the lines one by one, and looks for a signal
// at each line end as it does for endLine.
TEST_F(OutputFileTest, LinesToTheScreenGoOneByOne) {
    file.openForOutput("SCRN:", 1);
    const std::string_view lines[] = {"one", "", "three"};
    for (const auto line : lines) file.writeLine(1, line);
    EXPECT_EQ(screen.lines, (std::vector<std::string>{"one", "", "three", ""}));

    platform::installSignalHandlers();
    std::raise(SIGTERM);
    EXPECT_THROW(file.writeLine(1, lines[0]), platform::Interrupted);
    platform::clearTermination();
    EXPECT_EQ(screen.lines.size(), 4u);
    EXPECT_EQ(screen.lines.back(), "one");
}

TEST_F(OutputFileTest, PathFailuresMapToTheirCodes) {
    support::writeFile(folder / "plain", "");
    std::filesystem::create_directory(folder / "dir");
    const struct {
        std::string name;
        int code;
    } cases[] = {
        {folder / "missing/PLAN.TXT", 76},
        {folder / "plain/PLAN.TXT", 76},
        {folder / "dir", 75},
        {folder / std::string(100, '\xB0'), 64},  // 300 bytes once in UTF-8
    };
    for (const auto& c : cases) {
        EXPECT_EQ(codeOf([&] { file.openForOutput(c.name, 1); }), c.code) << c.name;
        EXPECT_FALSE(file.isOpen(1));
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

TEST_F(OutputFileTest, ARunningProgramIsBusy) {
    const std::filesystem::path program = folder / "sleeper";
    std::filesystem::copy_file("/bin/sleep", program);
    const pid_t child = ::fork();
    if (child == 0) {
        ::execl(program.c_str(), program.c_str(), "10", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    for (int i = 0; i < 200 && std::filesystem::read_symlink("/proc/" + std::to_string(child) + "/exe") != program; ++i)
        ::usleep(10000);
    EXPECT_EQ(codeOf([&] { file.openForOutput(program.string(), 1); }), 70);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

// A read-only file system needs a mount of its own: in a private mount
// namespace, where this process may make one.
TEST_F(OutputFileTest, AReadOnlyFileSystemIsWriteProtected) {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "no private mount namespace here: " << std::strerror(errno);
    const std::filesystem::path mounted = folder / "ro";
    std::filesystem::create_directory(mounted);
    ASSERT_EQ(::mount("none", mounted.c_str(), "tmpfs", MS_RDONLY, nullptr), 0) << std::strerror(errno);
    EXPECT_EQ(codeOf([&] { file.openForOutput((mounted / "PLAN.TXT").string(), 1); }), 70);
    ::umount(mounted.c_str());
}

TEST_F(OutputFileTest, ARefusedOpenOfAnExistingFileIsNotFollowedByACreate) {
    script.openFault = FileFault::accessDenied;
    EXPECT_EQ(codeOf([&] { file.openForOutput(folder / "locked", 1); }), 75);
    EXPECT_EQ(script.calls, 1);
    script.openFault = FileFault::tooManyOpenFiles;
    EXPECT_EQ(codeOf([&] { file.openForOutput(folder / "locked", 1); }), 67);
    EXPECT_FALSE(file.isOpen(1));
}

TEST_F(OutputFileTest, CharacterDevicesAreWrittenThroughAndNotTruncated) {
    file.openForOutput("/dev/null", 1);
    file.writeText(1, "gone");
    file.endLine(1);
    file.openForOutput("/dev/full", 2);
    EXPECT_EQ(codeOf([&] { file.writeText(2, "x"); }), 57);
    file.closeAll();
}

// A disk file's bytes reach the file later; a failure found then is raised
// at the write that first failed to get its bytes into the file.
TEST_F(OutputFileTest, AFailedWriteOutIsRaisedAtTheWriteWhoseBytesDidNotFit) {
    const struct {
        std::size_t limit;
        int failingWrite;
    } cases[] = {{0, 0}, {3, 0}, {5, 1}, {6, 1}, {7, 2}, {9, 2}};
    for (const auto& c : cases) {
        const auto path = folder / ("full" + std::to_string(c.limit));
        file.openForOutput(path, 1);
        script.writeLimit = c.limit;
        script.written = 0;
        // One line each, so each has a locator of its own.
        const Site first;
        const Site second;
        const Site third;
        const Site sites[] = {first, second, third};
        ASSERT_NE(first.locator(), second.locator());
        file.writeText(1, "abcde", sites[0]);
        file.endLine(1, sites[1]);
        file.writeText(1, "fgh", sites[2]);
        try {
            file.closeAll();
            ADD_FAILURE() << "no failure at limit " << c.limit;
        } catch (const RunTimeError& error) {
            EXPECT_EQ(error.code, 61);
            EXPECT_EQ(error.locator, sites[c.failingWrite].locator()) << "limit " << c.limit;
        }
        EXPECT_FALSE(file.isOpen(1));
        EXPECT_EQ(contentsOf(path), std::string("abcde\r\nfgh").substr(0, c.limit));
    }
}

TEST_F(OutputFileTest, WriteOutAndCloseFailuresCarryTheDiskCodes) {
    const auto path = folder / "media";
    file.openForOutput(path, 1);
    file.writeText(1, "abc");
    script.writeLimit = 1;
    script.writeFault = FileFault::ioFailure;
    EXPECT_EQ(codeOf([&] { file.writeOut(); }), 72);
    EXPECT_TRUE(file.isOpen(1));
    file.writeOut();  // nothing left to write

    script.closeFault = FileFault::ioFailure;
    EXPECT_EQ(codeOf([&] { file.closeAll(); }), 72);
    EXPECT_FALSE(file.isOpen(1));
    EXPECT_EQ(contentsOf(path), "a");
}

TEST_F(OutputFileTest, CloseAllStopsAtTheFirstFailureAndLeavesTheRestOpen) {
    file.openForOutput(folder / "first", 1);
    file.openForOutput(folder / "second", 2);
    script.closeFault = FileFault::ioFailure;
    EXPECT_EQ(codeOf([&] { file.closeAll(); }), 72);
    EXPECT_FALSE(file.isOpen(2));
    EXPECT_TRUE(file.isOpen(1));
    file.closeAllQuietly();
    EXPECT_FALSE(file.isOpen(1));
}

TEST_F(OutputFileTest, BytesKeepTheirOrderAroundATextLargerThanTheBuffer) {
    const auto path = folder / "large";
    const std::string large(200 * 1024, 'L');
    file.openForOutput(path, 1);
    file.writeText(1, "head");
    file.writeText(1, large);
    file.endLine(1);
    for (int i = 0; i < 10000; ++i) file.writeText(1, "0123456789");
    file.closeAll();
    std::string tail;
    for (int i = 0; i < 10000; ++i) tail += "0123456789";
    EXPECT_EQ(contentsOf(path), "head" + large + "\r\n" + tail);
}

TEST_F(OutputFileTest, TheEndSequenceWritesOutWhatIsStillBuffered) {
    const auto path = folder / "kept";
    {
        OutputFile scoped;
        scoped.openForOutput(path, 1);
        scoped.writeText(1, "kept");
        scoped.endLine(1);
        EXPECT_EQ(contentsOf(path), "");
    }
    EXPECT_EQ(contentsOf(path), "kept\r\n");
}

// A disk file looks for the note when its buffer is written out, other kinds
// at every line end; either way the file keeps every byte written before.
TEST_F(OutputFileTest, ASignalEndsTheWriteAndLosesNothingWrittenBefore) {
    const auto path = folder / "signal";
    file.openForOutput(path, 1);
    file.openForOutput("SCRN:", 2);
    platform::installSignalHandlers();
    std::raise(SIGTERM);
    EXPECT_THROW(file.endLine(2), platform::Interrupted);

    std::string written;
    const std::string line(100, 'p');  // the buffer, not its write records, fills first
    EXPECT_THROW(
        for (int i = 0; i < 100000; ++i) {
            file.writeText(1, line);
            written += line;
            file.endLine(1);
            written += "\r\n";
        },
        platform::Interrupted);
    // Nothing is held back when the signal is raised, so what is reported
    // after it comes after every byte.
    EXPECT_EQ(contentsOf(path), written);
    file.closeAllQuietly();
    platform::clearTermination();
    EXPECT_LT(written.size(), 2 * WriteBuffer::capacity);
    EXPECT_EQ(contentsOf(path), written);
}

}  // namespace
}  // namespace flightplan
