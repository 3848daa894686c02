// Printer faults through a fake status query and a clock that moves only
// when the printer waits a tick; the bytes still go to a real file or FIFO.
#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/lp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/linux/printer_errors.h"
#include "platform/linux/printer_status.h"
#include "support/temp_folder.h"
#include "textio/channel/printer_channel.h"
#include "support/raised_code.h"

namespace flightplan {
namespace {

using support::codeOf;

// In the Linux lp status byte LP_PBUSY set means not busy and LP_PERRORP set means no error, so a
// printer that can take bytes has all three bits on.
constexpr int ready = LP_PBUSY | LP_PSELECD | LP_PERRORP;

struct FakePrinter {
    unsigned ticks = 0;
    std::function<int(unsigned tick)> status;  // empty: the device does not answer
    std::function<void(unsigned tick)> onTick;
    int writeError = 0;  // errno for every write, 0: real writes
};

// The lambdas in fakeCalls capture nothing, so the state they share with the tests has to live at
// namespace scope.
FakePrinter fake;

const platform::PrinterCalls fakeCalls{
    platform::systemPrinterCalls().open,
    [](platform::Handle handle, const char* bytes, std::size_t size,
       platform::PrinterCallFault* fault) -> std::int64_t {
        // Only the outcome of the write is faked: the errno still goes through the platform's own
        // mapping to a fault, so the codes the tests expect depend on that mapping too.
        if (fake.writeError == 0) return platform::systemPrinterCalls().write(handle, bytes, size, fault);
        *fault = platform::printerWriteFault(fake.writeError);
        return -1;
    },
    [](platform::Handle) -> std::optional<platform::PrinterStatus> {
        if (!fake.status) return std::nullopt;
        return platform::decodePrinterStatus(fake.status(fake.ticks));
    },
    platform::systemPrinterCalls().close,
    [] {
        // Counted before the callback runs, so onTick sees 1 for the first wait.
        ++fake.ticks;
        if (fake.onTick) fake.onTick(fake.ticks);
    },
    platform::systemPrinterCalls().lock,
};

class PrinterStatus : public ::testing::Test {
protected:
    void SetUp() override {
        // Drops the callbacks of the test before, which may refer to its local variables, before
        // the printers are reset.
        fake = FakePrinter{};
        paper = dir.file("paper");
        ::setenv("FLIGHTPLAN_LPT1", paper.c_str(), 1);
        resetPrinters(fakeCalls);
    }
    // Runs before the fixture's members are destroyed, so the printers are reset while the folder
    // with the paper still exists.
    void TearDown() override { resetPrinters(); }

    support::TempFolder dir;
    std::string paper;
};

// A plain TEST that needs no fixture; it has a suite name of its own because GoogleTest does not
// let TEST and TEST_F share one.
TEST(PrinterStatusByte, CheckedInOrder) {
    using platform::PrinterFault;
    struct Case {
        int status;
        PrinterFault fault;
        bool ready;
    };
    const Case cases[] = {
        {ready, PrinterFault::none, true},
        {ready | LP_POUTPA, PrinterFault::outOfPaper, false},
        {LP_POUTPA, PrinterFault::outOfPaper, false},  // paper out comes before the error
        {LP_PBUSY | LP_PSELECD, PrinterFault::ioError, false},
        {LP_PSELECD | LP_PERRORP, PrinterFault::none, false},  // busy
        {LP_PBUSY | LP_PERRORP, PrinterFault::none, false},    // off line
    };
    for (const Case& c : cases) {
        const auto decoded = platform::decodePrinterStatus(c.status);
        EXPECT_EQ(decoded.fault, c.fault) << c.status;
        EXPECT_EQ(decoded.ready, c.ready) << c.status;
    }
}

TEST_F(PrinterStatus, FaultsStopTheWrite) {
    struct Case {
        int status;
        int code;
    };
    const Case cases[] = {{ready | LP_POUTPA, 27}, {LP_PBUSY | LP_PSELECD, 57}};
    for (const Case& c : cases) {
        fake.status = [&](unsigned) { return c.status; };
        EXPECT_EQ(codeOf([] { printerWrite(1, "Sol"); }), c.code) << c.status;
        EXPECT_EQ(codeOf([] { printerEndLine(1); }), c.code) << c.status;
    }
    // Both faults must be raised from the status alone: no byte reaches the paper, and no tick is
    // spent waiting for the fault to clear.
    EXPECT_EQ(support::contentsOf(paper), "");
    EXPECT_EQ(fake.ticks, 0u);
}

TEST_F(PrinterStatus, ABusyPrinterIsWaitedForThenTimesOut) {
    // Busy at ticks 0, 1 and 2 and ready at 3, so the write goes through after exactly three
    // waits.
    fake.status = [](unsigned tick) { return tick < 3 ? LP_PSELECD | LP_PERRORP : ready; };
    printerWrite(1, "Sol");
    EXPECT_EQ(fake.ticks, 3u);
    EXPECT_EQ(support::contentsOf(paper), "Sol");

    fake.status = [](unsigned) { return LP_PSELECD | LP_PERRORP; };
    // Starts the count again, so that the check below measures the wait of the second call alone.
    // The paper still holding just "Sol" shows that the line end was not written.
    fake.ticks = 0;
    EXPECT_EQ(codeOf([] { printerEndLine(1); }), 24);
    EXPECT_EQ(fake.ticks, platform::printerTimeoutTicks);
    EXPECT_EQ(support::contentsOf(paper), "Sol");
}

// fake.status stays empty here, so the device gives no status and the write itself decides. EAGAIN
// is tried again until the time-out; the other errors must fail without a tick.
TEST_F(PrinterStatus, FailedWrites) {
    const std::pair<int, int> cases[] = {{EAGAIN, 24}, {ENOSPC, 27}, {EIO, 57}, {EPIPE, 57}};
    for (const auto& [error, code] : cases) {
        fake.ticks = 0;
        fake.writeError = error;
        EXPECT_EQ(codeOf([] { printerWrite(1, "x"); }), code) << error;
        EXPECT_EQ(fake.ticks, error == EAGAIN ? platform::printerTimeoutTicks : 0u) << error;
    }
}

TEST_F(PrinterStatus, AFifoWithoutReaderTimesOut) {
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ::setenv("FLIGHTPLAN_LPT1", fifo.c_str(), 1);
    // The open is the real one. It must not block for want of a reader, since ticks have to pass
    // before the time-out is raised.
    EXPECT_EQ(codeOf([] { printerWrite(1, "x"); }), 24);
    EXPECT_EQ(fake.ticks, platform::printerTimeoutTicks);

    // A reader that comes within the time-out gets the bytes.
    fake.ticks = 0;
    int reader = -1;
    fake.onTick = [&](unsigned tick) {
        // Without O_NONBLOCK this open would wait for a writer, and the only writer is the printer
        // call further up this same thread.
        if (tick == 3) reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    };
    printerWrite(1, "Sol");
    EXPECT_EQ(fake.ticks, 3u);
    ASSERT_GE(reader, 0);
    char bytes[8] = {};
    EXPECT_EQ(::read(reader, bytes, sizeof bytes), 3);
    ::close(reader);
}

}  // namespace
}  // namespace flightplan
