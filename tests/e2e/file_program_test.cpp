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
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "e2e/tmux_session.h"
#include "support/error_report.h"
#include "support/program_run.h"
#include "support/temp_folder.h"
#include "support/worked_plans.h"

namespace flightplan {
namespace {

namespace fs = std::filesystem;
using namespace support;

// Bytes of the largest plan (470 MB) written when a test stops it part way.
constexpr std::uintmax_t planUnderWay = 4 * 1024 * 1024;

// The final screen's row that holds `text`, or "" when there is none.
std::string rowWith(const std::string& screen, const std::string& text) {
    std::istringstream rows(screen);
    for (std::string row; std::getline(rows, row);) {
        if (row.find(text) != std::string::npos) return row;
    }
    return "";
}

// flightplan-file in a folder of its own, answers through a pipe.
class FileProgram : public ::testing::Test {
protected:
    Outcome run(const std::string& input) {
        Invocation request;
        request.input = input;
        return run(request);
    }
    Outcome run(Invocation request) {
        request.argv = {builtProgram("flightplan-file")};
        request.workingDirectory = folder.path().string();
        return runProgram(request);
    }
    fs::path path(const std::string& name) const { return folder.path() / name; }

    TempFolder folder;
};

constexpr std::string_view savedMessage = "Flight Plan created Commander.  Saved under: ";

TEST_F(FileProgram, WritesThePlanBytesAndNamesTheFile) {
    const WorkedPlan withoutWaypoints[] = {{"-32768", "0", "-32768 ", {}}, {"12.5", "0.99", " 12.5 ", {}}};
    for (const WorkedPlan& plan :
         {withoutWaypoints[0], withoutWaypoints[1], code0count5, code1234count5, minusZeroCount5, code19count6}) {
        SCOPED_TRACE(answers(plan));
        std::ofstream(path("PLAN.TXT")) << std::string(5000, 'x');
        const auto result = run("PLAN.TXT\n" + answers(plan));
        EXPECT_EQ(result.status, 0) << result.out;
        EXPECT_EQ(contentsOf(path("PLAN.TXT")), planFileBytes(plan));
        EXPECT_EQ(rowWith(result.out, std::string(savedMessage)), std::string(savedMessage) + "PLAN.TXT");
    }

    // The last plan holds a degree sign: one byte, as in code page 437.
    const std::string plan = contentsOf(path("PLAN.TXT"));
    EXPECT_EQ(plan.rfind("THE STAR SYSTEMS SELECTED FOR YOUR TRIP ARE AS FOLLOWS:\r\n" + std::string(54, '-') + "\r\n",
                         0),
              0u);
    EXPECT_NE(plan.find('\xF8'), std::string::npos);
    EXPECT_EQ(plan.find("\xC2\xB0"), std::string::npos);
}

TEST_F(FileProgram, CountZeroGivesTheHeadingsTheEmptyLineAndTheCodeLine) {
    EXPECT_EQ(run("PLAN.TXT\n100\n0\n").status, 0);
    EXPECT_EQ(contentsOf(path("PLAN.TXT")), "THE STAR SYSTEMS SELECTED FOR YOUR TRIP ARE AS FOLLOWS:\r\n" +
                                                std::string(54, '-') +
                                                "\r\n\r\nThe Generation Code for this Plan is:  100 \r\n");
}

TEST_F(FileProgram, TheFileIsEmptiedBeforeTheCodeIsAsked) {
    std::ofstream(path("PLAN.TXT")) << "an older plan";
    const auto result = run("PLAN.TXT\n1E39\n");
    EXPECT_EQ(result.status, 6);
    EXPECT_TRUE(reportsError(result.out, 6)) << result.out;
    EXPECT_TRUE(fs::exists(path("PLAN.TXT")));
    EXPECT_EQ(contentsOf(path("PLAN.TXT")), "");
}

TEST_F(FileProgram, TheSavedLineShowsTheNameAsTypedAndFitsItOnTheRow) {
    const auto small = run("plan.txt\n1\n1\n");
    EXPECT_EQ(rowWith(small.out, std::string(savedMessage)), std::string(savedMessage) + "plan.txt");
    EXPECT_TRUE(fs::exists(path("plan.txt")));
    EXPECT_FALSE(fs::exists(path("PLAN.TXT")));

    const std::string fits(35, 'f');
    EXPECT_EQ(rowWith(run(fits + "\n1\n1\n").out, std::string(savedMessage)), std::string(savedMessage) + fits);

    for (const std::size_t length : {36u, 80u}) {
        const std::string name(length, 'n');
        const auto result = run(name + "\n1\n1\n");
        const std::string marker = std::string(savedMessage).substr(0, savedMessage.size() - 1);
        const auto at = result.out.find(marker);
        ASSERT_NE(at, std::string::npos) << result.out;
        EXPECT_EQ(result.out.substr(at, marker.size() + 1 + length), marker + "\n" + name) << result.out;
        EXPECT_TRUE(fs::exists(path(name)));
    }
}

TEST_F(FileProgram, FailuresToOpenEndTheRunBeforeTheCodeIsAsked) {
    fs::create_directory(path("dir"));
    // A key without a character (an arrow, Home, an F-key) types a zero byte.
    std::ofstream(path("notes")) << "kept";
    const struct {
        std::string name;
        int code;
    } cases[] = {
        {"missing/PLAN.TXT", 76},
        {"", 64},
        {"a*b", 64},
        {"PLAN?.TXT", 64},
        {"KYBD:", 54},
        {"dir", 75},
        {"kybd:", 54},
        {std::string("notes\0.bak", 10), 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE('"' + c.name + '"');
        const auto result = run(c.name + "\n100\n3\n");
        EXPECT_EQ(result.status, c.code);
        EXPECT_EQ(rowWith(result.out, "Error").rfind("Error " + std::to_string(c.code) + " at pgm-ctr: ", 0), 0u)
            << result.out;
        EXPECT_EQ(rowWith(result.out, "Generation Code"), "") << result.out;
    }
    EXPECT_FALSE(fs::exists(path("missing")));
    EXPECT_TRUE(fs::is_empty(path("dir")));
    EXPECT_EQ(contentsOf(path("notes")), "kept");
}

TEST_F(FileProgram, AReadOnlyFileIsRefusedAndKept) {
    std::ofstream(path("LOCKED.TXT")) << "keep me";
    fs::permissions(path("LOCKED.TXT"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    Invocation request;
    request.input = "LOCKED.TXT\n100\n3\n";
    request.permissionsBind = true;
    const auto result = run(request);
    EXPECT_EQ(result.status, 75) << result.out;
    EXPECT_TRUE(reportsError(result.out, 75)) << result.out;
    EXPECT_EQ(contentsOf(path("LOCKED.TXT")), "keep me");
    EXPECT_FALSE(fs::exists(path("locked.txt")));
}

TEST_F(FileProgram, TheFileSizeLimitIsADiskFullAndTheFileKeepsWhatFit) {
    Invocation request;
    request.input = "PLAN.TXT\n" + answers(code19count6);
    request.fileSizeLimit = 150;
    const auto result = run(request);
    EXPECT_EQ(result.status, 61) << result.out;
    EXPECT_TRUE(reportsError(result.out, 61)) << result.out;
    EXPECT_EQ(rowWith(result.out, std::string(savedMessage)), "");
    EXPECT_EQ(contentsOf(path("PLAN.TXT")), planFileBytes(code19count6).substr(0, 150));
}

TEST_F(FileProgram, DevicesFailWithTheDeviceCodes) {
    const auto full = run("/dev/full\n100\n3\n");
    EXPECT_EQ(full.status, 57);
    EXPECT_TRUE(reportsError(full.out, 57)) << full.out;

    Invocation serial;
    serial.input = "com3:\n100\n3\n";
    serial.environment = {{"FLIGHTPLAN_COM3", path("no-such-port").string()}};
    const auto absent = run(serial);
    EXPECT_EQ(absent.status, 68);
    EXPECT_TRUE(reportsError(absent.out, 68)) << absent.out;
    EXPECT_EQ(rowWith(absent.out, "Generation Code"), "") << absent.out;

    Invocation closed;
    closed.input = "CONS:\n100\n3\n";
    closed.closedOutput = true;
    EXPECT_EQ(run(closed).status, 57);
}

TEST_F(FileProgram, TooManyOpenFilesIs67) {
    if (support::programsSanitized())
        GTEST_SKIP() << "the sanitizers' runtime needs descriptors of its own at the end of the run";
    Invocation request;
    request.input = "PLAN.TXT\n100\n3\n";
    request.openFileLimitWhenAsked = 3;  // standard input, output and error only
    const auto result = run(request);
    EXPECT_EQ(result.status, 67) << result.out;
    EXPECT_TRUE(reportsError(result.out, 67)) << result.out;
    EXPECT_FALSE(fs::exists(path("PLAN.TXT")));
}

TEST_F(FileProgram, DeviceNamesSendThePlanElsewhere) {
    // Standard output is the plan's alone: no final screen after it.
    const std::string plan = planFileBytes(code19count6);
    const auto console = run("cons:\n" + answers(code19count6));
    EXPECT_EQ(console.status, 0);
    EXPECT_EQ(console.out, plan);

    const auto nothing = run("NULL:\n100\n3\n");
    EXPECT_EQ(nothing.status, 0);
    EXPECT_EQ(rowWith(nothing.out, "THE STAR SYSTEMS"), "");
    EXPECT_EQ(rowWith(nothing.out, std::string(savedMessage)), std::string(savedMessage) + "NULL:");

    Invocation printer;
    printer.input = "lpt2:whatever\n" + answers(code19count6);
    printer.environment = {{"FLIGHTPLAN_LPT2", path("printout").string()}};
    const auto printed = run(printer);
    EXPECT_EQ(printed.status, 0) << printed.out;
    EXPECT_EQ(contentsOf(path("printout")), plan);
    EXPECT_FALSE(fs::exists(path("lpt2:whatever")));
    fs::remove(path("printout"));

    const auto screen = run("SCRN:\n100\n3\n");
    EXPECT_EQ(screen.status, 0);
    EXPECT_EQ(rowWith(screen.out, "THE STAR SYSTEMS"), "THE STAR SYSTEMS SELECTED FOR YOUR TRIP ARE AS FOLLOWS:");
    EXPECT_NE(rowWith(screen.out, "The Generation Code for this Plan is:  100"), "");
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

// A name for the program's own standard output (the same file by its device
// and inode, whatever the name) is "CONS:": the plan alone, written where
// standard output writes, with nothing emptied and no final screen after it.
TEST_F(FileProgram, ANameThatIsStandardOutputIsCons) {
    const std::string plan = planFileBytes(code19count6);
    const std::string earlier = "an earlier line\n";
    const struct {
        std::string command;
        std::string expected;
    } cases[] = {
        {"\"$0\" -f /dev/stdout -c 19 -n 6 > out.txt", plan},
        {"\"$0\" -f /dev/fd/1 -c 19 -n 6 > out.txt", plan},
        {"\"$0\" -f /proc/self/fd/1 -c 19 -n 6 > out.txt", plan},
        {"\"$0\" -f /dev/stdout -c 19 -n 6 >> out.txt", earlier + plan},
        {"\"$0\" --file=out.txt -c 19 -n 6 >> out.txt", earlier + plan},
        {"printf '/dev/stdout\\n19\\n6\\n' | \"$0\" >> out.txt", earlier + plan},
        {"{ \"$0\" -f /dev/stdout -c 19 -n 6; echo $? > status; } | cat > out.txt; exit $(cat status)", plan},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        std::ofstream(path("out.txt")) << earlier;
        Invocation request;
        request.argv = {"/bin/sh", "-c", c.command, builtProgram("flightplan-file")};
        request.workingDirectory = folder.path().string();
        const auto result = runProgram(request);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(contentsOf(path("out.txt")), c.expected);
    }
}

TEST_F(FileProgram, AFifoGetsThePlanAndOneWithoutReaderDoesNotHoldTheRun) {
    const fs::path fifo = path("plan.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::atomic<bool> done = false;
    std::thread reader([&] {
        received = contentsOf(fifo);
        done = true;
    });
    const auto result = run("plan.fifo\n" + answers(code1234count5));
    // Should the run never have opened the FIFO, the reader is let go.
    while (!done) {
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    reader.join();
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_EQ(received, planFileBytes(code1234count5));
}

// A signal while the open waits for a reader, or while a write waits for a
// reader that stopped reading, ends the run as that signal: no error report.
TEST_F(FileProgram, ASignalDuringAHeldUpOpenOrWriteEndsTheRunAsTheSignal) {
    const fs::path fifo = path("plan.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const bool withReader : {false, true}) {
        SCOPED_TRACE(withReader ? "write held up" : "open held up");
        const int reader = withReader ? ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK) : -1;  // never read
        Invocation waiting;
        waiting.input = "plan.fifo\n100\n5000\n";
        waiting.terminateAfter = std::chrono::milliseconds(300);
        const auto result = run(waiting);
        if (reader >= 0) ::close(reader);
        EXPECT_EQ(result.status, 128 + SIGTERM) << result.out;
        EXPECT_EQ(rowWith(result.out, "Error"), "") << result.out;
        EXPECT_EQ(result.err.find("Error"), std::string::npos) << result.err;
        EXPECT_EQ(rowWith(result.out, std::string(savedMessage)), "") << result.out;
    }
}

// Neither a FIFO nobody opens nor one whose reader stops reading holds the run
// for ever: after about 10 s without progress the run ends with 24.
TEST_F(FileProgram, AFifoWithoutAReaderTimesOutWith24) {
    ASSERT_EQ(::mkfifo(path("plan.fifo").c_str(), 0600), 0);
    Invocation request;
    request.input = "plan.fifo\n100\n3\n";
    request.limit = std::chrono::seconds(30);
    const auto result = run(request);
    EXPECT_EQ(result.status, 24) << result.out;
    EXPECT_TRUE(reportsError(result.out, 24)) << result.out;
    EXPECT_EQ(rowWith(result.out, "Generation Code"), "") << result.out;
}

TEST_F(FileProgram, AFifoWhoseReaderStopsReadingTimesOutWith24) {
    const fs::path fifo = path("plan.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);  // never read: the FIFO fills
    ASSERT_GE(reader, 0);
    Invocation request;
    request.input = "plan.fifo\n100\n5000\n";
    request.limit = std::chrono::seconds(30);
    const auto result = run(request);
    ::close(reader);
    EXPECT_EQ(result.status, 24) << result.out;
    EXPECT_TRUE(reportsError(result.out, 24)) << result.out;
    EXPECT_EQ(rowWith(result.out, std::string(savedMessage)), "") << result.out;
}

// The first run holds the file from its open; a second one on the same file
// is refused before it empties or writes it, and the first plan comes whole.
TEST_F(FileProgram, ASecondRunOnAFileBeingWrittenIsRefusedWith70) {
    TmuxSession first(80, 25,
                      "cd " + shellQuote(folder.path().string()) + " && FLIGHTPLAN_TONE=off " +
                          shellQuote(builtProgram("flightplan-file")));
    ASSERT_TRUE(first.waitForText("Enter Filename: ?")) << first.dump();
    first.type("PLAN.TXT");
    first.press("Enter");
    ASSERT_TRUE(first.waitForText("(input any number from -32768 to 32767)")) << first.dump();

    const auto second = run("PLAN.TXT\n" + answers(code19count6));
    EXPECT_EQ(second.status, 70) << second.out;
    EXPECT_TRUE(reportsError(second.out, 70)) << second.out;
    EXPECT_EQ(rowWith(second.out, "Generation Code"), "") << second.out;

    first.type("1234");
    first.press("Enter");
    ASSERT_TRUE(first.waitForText("Waypoints desired")) << first.dump();
    first.type("5");
    first.press("Enter");
    ASSERT_TRUE(first.waitUntilFinished()) << first.dump();
    EXPECT_EQ(first.exitStatus(), 0) << first.dump();
    EXPECT_EQ(contentsOf(path("PLAN.TXT")), planFileBytes(code1234count5));
}

TEST_F(FileProgram, TheWaypointLinesAreThoseOfTheScreenProgram) {
    if (!fs::exists(builtProgram("flightplan-screen"))) GTEST_SKIP() << "flightplan-screen is not built";
    const WorkedPlan plan = modelledPlan(4321, 12);
    ASSERT_EQ(run("PLAN.TXT\n" + answers(plan)).status, 0);
    EXPECT_EQ(contentsOf(path("PLAN.TXT")), planFileBytes(plan));
    EXPECT_EQ(runBuilt("flightplan-screen", answers(plan)).out, planScreenText(plan));
}

// A single counter cannot pass 2^24 (2^24 + 1 rounds back to it), so every
// count from there on gives 2^24 waypoint lines and ends, on every processor.
// The time limit makes a counter that never stops fail instead of hang.
TEST_F(FileProgram, CountsPast2To24EndAfter16777216Waypoints) {
    for (const std::string count : {"16777218", "1E9"}) {
        SCOPED_TRACE("count " + count);
        Invocation request;
        request.input = "BIG.TXT\n1\n" + count + "\n";
        request.limit = std::chrono::seconds(300);
        const auto result = run(request);
        ASSERT_FALSE(result.timedOut);
        EXPECT_EQ(result.status, 0) << result.out;
        // Two heading lines, the waypoints, the empty line and the code line.
        const auto lines = runCommand({"sh", "-c", "wc -l < \"$0\"", path("BIG.TXT").string()});
        EXPECT_EQ(lines.out, std::to_string(2 + 16777216 + 2) + "\n");
        fs::remove(path("BIG.TXT"));
    }
}

TEST_F(FileProgram, ASignalEndsTheRunWithEveryByteWrittenSoFar) {
    Invocation request;
    request.input = "BIG.TXT\n" + code1234count5.code + "\n16777215\n";
    // Once the plan is under way: the whole of it takes well under a second.
    request.terminateWhen = [&](const Outcome&) {
        std::error_code error;
        return fs::file_size(path("BIG.TXT"), error) >= planUnderWay && !error;
    };
    const auto result = run(request);
    EXPECT_EQ(result.status, 128 + SIGTERM);
    const std::string plan = contentsOf(path("BIG.TXT"));
    ASSERT_FALSE(plan.empty());
    EXPECT_EQ(notAPlanStart(plan, code1234count5), "");
}

// "CONS:" into a pipe gathers its bytes like a file: a signal still leaves
// the reader an exact start of the plan, and no plan byte after the final
// screen that follows it (whose lines end in LF alone).
TEST_F(FileProgram, ASignalLeavesTheConsoleReaderAnExactStartOfThePlan) {
    Invocation request;
    request.input = "CONS:\n" + code1234count5.code + "\n16777215\n";
    request.terminateWhen = [](const Outcome& sofar) { return sofar.out.size() >= planUnderWay; };
    const auto result = run(request);
    EXPECT_EQ(result.status, 128 + SIGTERM);
    const auto lastLineEnd = result.out.rfind("\r\n");
    ASSERT_NE(lastLineEnd, std::string::npos) << "the plan did not reach the reader";
    EXPECT_EQ(notAPlanStart(std::string_view(result.out).substr(0, lastLineEnd + 2), code1234count5), "");
}

}  // namespace
}  // namespace flightplan
