// flightplan-file run through pipes: the plan file's bytes, the saved line,
// and the failures that real files and limits can make, each seen as the
// report on the final screen, the exit status and what the file holds.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "core/plan_generator.h"
#include "e2e/file_runner.h"
#include "e2e/tmux_session.h"
#include "textio/number/number_text.h"

namespace flightplan::testing {
namespace {

namespace fs = std::filesystem;

// The plan as the file must hold it, made by the plan procedure itself.
struct PlanBytes final : OutputTarget {
    std::string bytes;
    std::size_t limit = std::string::npos;
    void writeText(std::string_view text, Site) override { append(text); }
    void writeNumber(float value, Site site) override { append(formatSingle(value, site).view()); }
    void endLine(Site) override { append("\r\n"); }
    void append(std::string_view text) {
        bytes += text;
        if (bytes.size() >= limit) throw std::length_error("enough");
    }
};

std::string expectedPlan(float code, float count, std::size_t limit = std::string::npos) {
    PlanBytes target;
    target.limit = limit;
    PlanGenerator generator;
    generator.seedWithCode(code);
    try {
        generator.writePlan(target, code, count);
    } catch (const std::length_error&) {
    }
    return target.bytes.substr(0, limit);
}

std::string contentsOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FileProgram : public ::testing::Test {
protected:
    FileProgram() {
        std::string pattern = (fs::temp_directory_path() / "flightplan-e2e-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
    }
    ~FileProgram() override { fs::remove_all(folder); }

    FileRunResult run(const std::string& input) {
        FileRun request;
        request.folder = folder;
        request.input = input;
        return runFlightplanFile(request);
    }
    FileRunResult run(FileRun request) {
        request.folder = folder;
        return runFlightplanFile(request);
    }

    fs::path folder;
};

constexpr std::string_view savedMessage = "Flight Plan created Commander.  Saved under: ";

TEST_F(FileProgram, WritesThePlanBytesAndNamesTheFile) {
    const struct {
        float code;
        float count;
    } cases[] = {{100, 3}, {100, 0}, {-32768, 25}, {12.5f, 1}, {4321, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code) + " count " + std::to_string(c.count));
        std::ofstream(folder / "PLAN.TXT") << std::string(5000, 'x');
        const auto result = run("PLAN.TXT\n" + std::to_string(c.code) + "\n" + std::to_string(c.count) + "\n");
        EXPECT_EQ(result.status, 0) << result.out;
        const std::string plan = contentsOf(folder / "PLAN.TXT");
        EXPECT_EQ(plan, expectedPlan(c.code, c.count));
        EXPECT_EQ(rowWith(result.out, std::string(savedMessage)), std::string(savedMessage) + "PLAN.TXT");
    }

    // The last plan holds a degree sign: one byte, as in code page 437.
    const std::string plan = contentsOf(folder / "PLAN.TXT");
    EXPECT_EQ(plan.rfind("THE STAR SYSTEMS SELECTED FOR YOUR TRIP ARE AS FOLLOWS:\r\n" + std::string(54, '-') + "\r\n", 0),
              0u);
    EXPECT_NE(plan.find('\xF8'), std::string::npos);
    EXPECT_EQ(plan.find("\xC2\xB0"), std::string::npos);
}

TEST_F(FileProgram, CountZeroGivesTheHeadingsTheEmptyLineAndTheCodeLine) {
    EXPECT_EQ(run("PLAN.TXT\n100\n0\n").status, 0);
    EXPECT_EQ(contentsOf(folder / "PLAN.TXT"),
              "THE STAR SYSTEMS SELECTED FOR YOUR TRIP ARE AS FOLLOWS:\r\n" + std::string(54, '-') +
                  "\r\n\r\nThe Generation Code for this Plan is:  100 \r\n");
}

TEST_F(FileProgram, TheFileIsEmptiedBeforeTheCodeIsAsked) {
    std::ofstream(folder / "PLAN.TXT") << "an older plan";
    const auto result = run("PLAN.TXT\n1E39\n");
    EXPECT_EQ(result.status, 6);
    EXPECT_NE(rowWith(result.out, "Error 6 at pgm-ctr: "), "") << result.out;
    EXPECT_TRUE(fs::exists(folder / "PLAN.TXT"));
    EXPECT_EQ(contentsOf(folder / "PLAN.TXT"), "");
}

TEST_F(FileProgram, TheSavedLineShowsTheNameAsTypedAndFitsItOnTheRow) {
    const auto small = run("plan.txt\n1\n1\n");
    EXPECT_EQ(rowWith(small.out, std::string(savedMessage)), std::string(savedMessage) + "plan.txt");
    EXPECT_TRUE(fs::exists(folder / "plan.txt"));
    EXPECT_FALSE(fs::exists(folder / "PLAN.TXT"));

    const std::string fits(35, 'f');
    EXPECT_EQ(rowWith(run(fits + "\n1\n1\n").out, std::string(savedMessage)), std::string(savedMessage) + fits);

    for (const std::size_t length : {36u, 80u}) {
        const std::string name(length, 'n');
        const auto result = run(name + "\n1\n1\n");
        const std::string marker = std::string(savedMessage).substr(0, savedMessage.size() - 1);
        const auto at = result.out.find(marker);
        ASSERT_NE(at, std::string::npos) << result.out;
        EXPECT_EQ(result.out.substr(at, marker.size() + 1 + length), marker + "\n" + name) << result.out;
        EXPECT_TRUE(fs::exists(folder / name));
    }
}

TEST_F(FileProgram, FailuresToOpenEndTheRunBeforeTheCodeIsAsked) {
    fs::create_directory(folder / "dir");
    const struct {
        std::string name;
        int code;
    } cases[] = {
        {"missing/PLAN.TXT", 76}, {"", 64}, {"a*b", 64}, {"PLAN?.TXT", 64},
        {"KYBD:", 54},            {"dir", 75}, {"kybd:", 54},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE('"' + c.name + '"');
        const auto result = run(c.name + "\n100\n3\n");
        EXPECT_EQ(result.status, c.code);
        EXPECT_EQ(rowWith(result.out, "Error").rfind("Error " + std::to_string(c.code) + " at pgm-ctr: ", 0), 0u)
            << result.out;
        EXPECT_EQ(rowWith(result.out, "Generation Code"), "") << result.out;
    }
    EXPECT_FALSE(fs::exists(folder / "missing"));
    EXPECT_TRUE(fs::is_empty(folder / "dir"));
}

TEST_F(FileProgram, AReadOnlyFileIsRefusedAndKept) {
    // Root writes through permission bits: the run drops to nobody, which
    // needs a folder it may enter.
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    std::ofstream(folder / "LOCKED.TXT") << "keep me";
    fs::permissions(folder / "LOCKED.TXT", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    FileRun request;
    request.input = "LOCKED.TXT\n100\n3\n";
    request.asNobody = true;
    const auto result = run(request);
    EXPECT_EQ(result.status, 75) << result.out;
    EXPECT_NE(rowWith(result.out, "Error 75 at pgm-ctr: "), "") << result.out;
    EXPECT_EQ(contentsOf(folder / "LOCKED.TXT"), "keep me");
    EXPECT_FALSE(fs::exists(folder / "locked.txt"));
}

TEST_F(FileProgram, TheFileSizeLimitIsADiskFullAndTheFileKeepsWhatFit) {
    FileRun request;
    request.input = "PLAN.TXT\n100\n10\n";
    request.fileSizeLimit = 150;
    const auto result = run(request);
    EXPECT_EQ(result.status, 61) << result.out;
    EXPECT_NE(rowWith(result.out, "Error 61 at pgm-ctr: "), "") << result.out;
    EXPECT_EQ(rowWith(result.out, std::string(savedMessage)), "");
    EXPECT_EQ(contentsOf(folder / "PLAN.TXT"), expectedPlan(100, 10).substr(0, 150));
}

TEST_F(FileProgram, DevicesFailWithTheDeviceCodes) {
    const auto full = run("/dev/full\n100\n3\n");
    EXPECT_EQ(full.status, 57);
    EXPECT_NE(rowWith(full.out, "Error 57 at pgm-ctr: "), "") << full.out;

    FileRun serial;
    serial.input = "com3:\n100\n3\n";
    serial.environment = {"FLIGHTPLAN_COM3=" + (folder / "no-such-port").string()};
    const auto absent = run(serial);
    EXPECT_EQ(absent.status, 68);
    EXPECT_NE(rowWith(absent.out, "Error 68 at pgm-ctr: "), "") << absent.out;
    EXPECT_EQ(rowWith(absent.out, "Generation Code"), "") << absent.out;

    FileRun closed;
    closed.input = "CONS:\n100\n3\n";
    closed.closedOutput = true;
    EXPECT_EQ(run(closed).status, 57);
}

TEST_F(FileProgram, TooManyOpenFilesIs67) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' runtime needs descriptors of its own at the end of the run";
#endif
    FileRun request;
    request.input = "PLAN.TXT\n100\n3\n";
    request.openFileLimitWhenAsked = 3;  // standard input, output and error only
    const auto result = run(request);
    EXPECT_EQ(result.status, 67) << result.out;
    EXPECT_NE(rowWith(result.out, "Error 67 at pgm-ctr: "), "") << result.out;
    EXPECT_FALSE(fs::exists(folder / "PLAN.TXT"));
}

TEST_F(FileProgram, DeviceNamesSendThePlanElsewhere) {
    const auto console = run("cons:\n100\n3\n");
    EXPECT_EQ(console.status, 0);
    const std::string plan = expectedPlan(100, 3);
    EXPECT_EQ(console.out.substr(0, plan.size()), plan);
    EXPECT_EQ(rowWith(console.out, std::string(savedMessage)), std::string(savedMessage) + "cons:");

    const auto nothing = run("NULL:\n100\n3\n");
    EXPECT_EQ(nothing.status, 0);
    EXPECT_EQ(rowWith(nothing.out, "THE STAR SYSTEMS"), "");
    EXPECT_EQ(rowWith(nothing.out, std::string(savedMessage)), std::string(savedMessage) + "NULL:");

    FileRun printer;
    printer.input = "lpt2:whatever\n100\n3\n";
    printer.environment = {"FLIGHTPLAN_LPT2=" + (folder / "printout").string()};
    const auto printed = run(printer);
    EXPECT_EQ(printed.status, 0) << printed.out;
    EXPECT_EQ(contentsOf(folder / "printout"), plan);
    EXPECT_FALSE(fs::exists(folder / "lpt2:whatever"));
    fs::remove(folder / "printout");

    const auto screen = run("SCRN:\n100\n3\n");
    EXPECT_EQ(screen.status, 0);
    EXPECT_EQ(rowWith(screen.out, "THE STAR SYSTEMS"), "THE STAR SYSTEMS SELECTED FOR YOUR TRIP ARE AS FOLLOWS:");
    EXPECT_NE(rowWith(screen.out, "The Generation Code for this Plan is:  100"), "");
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(FileProgram, AFifoGetsThePlanAndOneWithoutReaderDoesNotHoldTheRun) {
    const fs::path fifo = folder / "plan.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::atomic<bool> done = false;
    std::thread reader([&] {
        received = contentsOf(fifo);
        done = true;
    });
    const auto result = run("plan.fifo\n100\n3\n");
    // Should the run never have opened the FIFO, the reader is let go.
    while (!done) {
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    reader.join();
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_EQ(received, expectedPlan(100, 3));

    FileRun waiting;
    waiting.input = "plan.fifo\n100\n3\n";
    waiting.terminateAfterMs = 300;
    EXPECT_EQ(run(waiting).status, 128 + SIGTERM);
}

TEST_F(FileProgram, TheWaypointLinesAreThoseOfTheScreenProgram) {
    const fs::path screenProgram = fs::path(programFolder()) / "flightplan-screen";
    if (!fs::exists(screenProgram)) GTEST_SKIP() << "flightplan-screen is not built";
    ASSERT_EQ(run("PLAN.TXT\n4321\n12\n").status, 0);
    const std::string plan = contentsOf(folder / "PLAN.TXT");
    const std::string answers = "4321\n12\n";
    const std::string shown = runCommand({screenProgram.string()}, &answers);
    for (std::size_t start = 0; start < plan.size();) {
        const std::size_t end = plan.find("\r\n", start);
        std::string line = plan.substr(start, end - start);
        start = end + 2;
        for (std::size_t at; (at = line.find('\xF8')) != std::string::npos;) line.replace(at, 1, "\xC2\xB0");
        while (!line.empty() && line.back() == ' ') line.pop_back();  // the screen keeps no trailing blanks
        if (!line.empty()) {
            EXPECT_NE(shown.find(line), std::string::npos) << line;
        }
    }
}

// A single counter cannot pass 2^24 (2^24 + 1 rounds back to it), so every
// count from there on gives 2^24 waypoint lines and ends, on every processor.
// The time limit makes a counter that never stops fail instead of hang.
TEST_F(FileProgram, CountsPast2To24EndAfter16777216Waypoints) {
    const std::string program = shellQuote(programFolder() + "/flightplan-file");
    for (const std::string count : {"16777218", "1E9"}) {
        SCOPED_TRACE("count " + count);
        const std::string script = "cd " + shellQuote(folder.string()) + " && printf 'BIG.TXT\\n1\\n" + count +
                                   "\\n' | FLIGHTPLAN_TONE=off timeout 300 " + program +
                                   " >/dev/null; echo $? $(wc -l < BIG.TXT); rm -f BIG.TXT";
        // Two heading lines, the waypoints, the empty line and the code line.
        ASSERT_EQ(runCommand({"sh", "-c", script}), "0 " + std::to_string(2 + 16777216 + 2) + "\n");
    }
}

TEST_F(FileProgram, ASignalEndsTheRunWithEveryByteWrittenSoFar) {
    FileRun request;
    request.input = "BIG.TXT\n1\n16777215\n";
    request.terminateAfterMs = 300;
    const auto result = run(request);
    EXPECT_EQ(result.status, 128 + SIGTERM);
    const std::string plan = contentsOf(folder / "BIG.TXT");
    ASSERT_FALSE(plan.empty());
    EXPECT_EQ(plan, expectedPlan(1, 16777215, plan.size()));
}

}  // namespace
}  // namespace flightplan::testing
