// The serial channel against a fake port: a clock that only moves when the
// channel waits a tick, and modem lines that come on at a chosen tick.
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "textio/channel/serial_channel.h"
#include "textio/channel/serial_options.h"
#include "support/raised_code.h"

namespace flightplan {
namespace {

using support::codeOf;

// As a starting tick this is out of reach: the fake clock begins at 0 and moves one tick per wait.
constexpr unsigned never = UINT_MAX;

// The fields are of two kinds: knobs a test sets before a call, such as openFault or ctsFrom, and
// records it reads afterwards, such as sent or closes. With the defaults every call succeeds and
// all modem lines are on from tick 0.
struct FakePort {
    bool present = true;
    platform::SerialOpenFault openFault = platform::SerialOpenFault::none;
    bool configures = true;
    unsigned ticks = 0;
    // The tick from which each line is on.
    unsigned ctsFrom = 0, dsrFrom = 0, cdFrom = 0;
    platform::SendOutcome outcome = platform::SendOutcome::sent;
    std::vector<std::pair<bool, bool>> controlLines;  // DTR, RTS as set
    platform::LineSettings settings;
    std::string sent;
    bool drains = true;
    int opens = 0, closes = 0, drained = 0;
    bool isOpen = false;
};

FakePort fake;

// The entries are matched to the members of SerialCalls by position, so their order matters. The
// lambdas capture nothing and share their state through the global fake.
const platform::SerialCalls fakeCalls{
    [](const std::string&) { return fake.present; },
    [](const std::string&, platform::SerialOpenFault* fault) {
        ++fake.opens;
        *fault = fake.openFault;
        fake.isOpen = fake.openFault == platform::SerialOpenFault::none;
        return fake.isOpen ? platform::Handle{7} : platform::Handle::none;
    },
    [](platform::Handle, const platform::LineSettings& settings) {
        fake.settings = settings;
        return fake.configures;
    },
    [](platform::Handle) {
        // A line is on once the clock has reached its starting tick: with ctsFrom 5, CTS is off at
        // tick 4 and on at tick 5.
        return platform::ModemLines{fake.ticks >= fake.ctsFrom, fake.ticks >= fake.dsrFrom, fake.ticks >= fake.cdFrom};
    },
    [](platform::Handle, bool dtr, bool rts) { fake.controlLines.emplace_back(dtr, rts); },
    [](platform::Handle, unsigned char byte) {
        // Bytes that stalled or failed are left out, so sent holds just what got through.
        if (fake.outcome == platform::SendOutcome::sent) fake.sent += static_cast<char>(byte);
        return fake.outcome;
    },
    [](platform::Handle) {
        ++fake.drained;
        return fake.drains;
    },
    [](platform::Handle) {
        ++fake.closes;
        fake.isOpen = false;
    },
    [] { ++fake.ticks; },
    [](platform::Handle) { return platform::FileFault::none; },
};

// Some tests end with a port still open, so the next one relies on these resets to find it free.
class SerialHandshake : public ::testing::Test {
protected:
    void SetUp() override {
        fake = FakePort{};
        resetSerialPorts(fakeCalls);
    }
    void TearDown() override { resetSerialPorts(); }
};

// DSR comes on at tick 3 and CTS at tick 5, so the open has to wait for the later of the two.
TEST_F(SerialHandshake, OpenWaitsForLinesThatComeOn) {
    fake.ctsFrom = 5;
    fake.dsrFrom = 3;
    const SerialChannel channel = serialOpen(1, "");
    EXPECT_EQ(fake.ticks, 5u);
    EXPECT_TRUE(fake.isOpen);
    EXPECT_EQ(channel.port, 1);
    ASSERT_FALSE(fake.controlLines.empty());
    EXPECT_EQ(fake.controlLines.front(), std::make_pair(true, true));
}

// The counts in these rows fit 50 ms a tick plus one: 1000 / 50 + 1 = 21, 100 / 50 + 1 = 3 and
// 3000 / 50 + 1 = 61.
TEST_F(SerialHandshake, LinesThatNeverComeTimeOutAfterTheTicks) {
    const std::pair<const char*, unsigned> cases[] = {
        {"", 21},           // CTS and DSR at 1000 ms
        {",,,,DS100", 21},  // CTS still at 1000 ms
        {",,,,CS0,DS100", 3},
        {",,,,CS0,DS0,CD3000", 61},
    };
    for (const auto& [options, ticks] : cases) {
        // This clears the fake's clock and records but not the channel's own table of ports, so
        // each round must leave port 2 free for the next.
        fake = FakePort{};
        fake.ctsFrom = fake.dsrFrom = fake.cdFrom = never;
        EXPECT_EQ(codeOf([&] { serialOpen(2, options); }), 24) << options;
        EXPECT_EQ(fake.ticks, ticks) << options;
        // The port is given back: lines off, device closed, free again.
        EXPECT_EQ(fake.closes, 1) << options;
        EXPECT_EQ(fake.controlLines.back(), std::make_pair(false, false)) << options;
        // With the lines on, a second open of the same port can fail only if the timed-out one had
        // kept it.
        fake.ctsFrom = fake.dsrFrom = fake.cdFrom = 0;
        SerialChannel again = serialOpen(2, options);
        serialClose(again);
    }
}

// DSR is still watched here but is on from the start, so no tick passes although CTS never comes.
TEST_F(SerialHandshake, RsNeitherRaisesRtsNorWatchesCts) {
    fake.ctsFrom = never;
    SerialChannel channel = serialOpen(1, "1200,,,,RS,LF");
    serialWrite(channel, "OK");
    EXPECT_EQ(fake.ticks, 0u);
    EXPECT_EQ(fake.sent, "OK");
    for (const auto& [dtr, rts] : fake.controlLines) {
        EXPECT_TRUE(dtr);
        EXPECT_FALSE(rts);
    }
}

// The lines are checked again before each byte, not just at the open. CTS is moved 4 ticks ahead
// of the clock, so A uses up the whole wait.
TEST_F(SerialHandshake, EveryByteWaitsForTheLines) {
    SerialChannel channel = serialOpen(1, "9600,N,8,1");
    fake.ctsFrom = fake.ticks + 4;
    serialWrite(channel, "AB");
    EXPECT_EQ(fake.ticks, 4u);  // A waited, B found the lines on
    EXPECT_EQ(fake.sent, "AB");

    fake.dsrFrom = never;
    // C runs into the full DSR time-out of 21 ticks and D is never tried; a second wait would have
    // made the total 46.
    EXPECT_EQ(codeOf([&] { serialWrite(channel, "CD"); }), 24);
    EXPECT_EQ(fake.ticks, 4u + 21u);
    EXPECT_EQ(fake.sent, "AB");  // the first failure stops the write
}

// The first open succeeds without a tick although carrier never comes, so the 21 ticks counted at
// the end all belong to the second one.
TEST_F(SerialHandshake, CdIsWatchedOnlyWhenAsked) {
    fake.cdFrom = never;
    SerialChannel channel = serialOpen(1, "");
    serialClose(channel);
    EXPECT_EQ(codeOf([] { serialOpen(1, ",,,,CD50"); }), 24);
    EXPECT_EQ(fake.ticks, 21u);  // the longest time-out, CTS's, sets the count
}

// Both channels write to the same fake, so sent holds the two lines one after the other. Port 1
// has to be closed in between, or the second open would raise 55.
TEST_F(SerialHandshake, LineEndSendsLfOnlyWithTheOption) {
    SerialChannel plain = serialOpen(1, "");
    serialWrite(plain, "A");
    serialEndLine(plain);
    serialClose(plain);
    SerialChannel withLf = serialOpen(1, ",,,,LF");
    EXPECT_TRUE(withLf.lineFeedAfterReturn);
    serialWrite(withLf, "B");
    serialEndLine(withLf);
    EXPECT_EQ(fake.sent, "A\rB\r\n");
}

// The order of the checks shows in the codes: a missing port raises 68 even with malformed
// options, and malformed options raise 64 before the device is opened.
TEST_F(SerialHandshake, OpenFailures) {
    fake.present = false;
    EXPECT_EQ(codeOf([] { serialOpen(1, "bad"); }), 68);  // missing comes before the options

    fake = FakePort{};
    EXPECT_EQ(codeOf([] { serialOpen(1, "9600,Q"); }), 64);
    EXPECT_EQ(fake.opens, 0);  // nothing touched the device

    SerialChannel first = serialOpen(3, "");
    // The port is held by the channel above, while the 55 further down comes from the device
    // itself reporting busy.
    EXPECT_EQ(codeOf([] { serialOpen(3, ""); }), 55);
    serialClose(first);

    fake.openFault = platform::SerialOpenFault::missing;
    EXPECT_EQ(codeOf([] { serialOpen(3, ""); }), 68);
    fake.openFault = platform::SerialOpenFault::busy;
    EXPECT_EQ(codeOf([] { serialOpen(3, ""); }), 55);

    fake = FakePort{};
    fake.configures = false;
    EXPECT_EQ(codeOf([] { serialOpen(3, ""); }), 68);
    EXPECT_FALSE(fake.isOpen);
    EXPECT_EQ(codeOf([] { serialOpen(3, ""); }), 68);  // the same on every try, the port free again
}

// A stalled byte raises the same 24 as a handshake time-out; a device error raises 57.
TEST_F(SerialHandshake, SendFailures) {
    SerialChannel channel = serialOpen(4, "");
    fake.outcome = platform::SendOutcome::stalled;
    EXPECT_EQ(codeOf([&] { serialWrite(channel, "A"); }), 24);
    fake.outcome = platform::SendOutcome::failed;
    EXPECT_EQ(codeOf([&] { serialEndLine(channel); }), 57);
}

// DT changes two things: the device is told not to hang up on close, and the final control lines
// keep DTR on while RTS still drops.
TEST_F(SerialHandshake, CloseSetsTheLinesAndFreesThePort) {
    SerialChannel plain = serialOpen(1, "");
    EXPECT_TRUE(fake.settings.hangUpOnClose);
    serialClose(plain);
    EXPECT_EQ(fake.drained, 1);
    EXPECT_EQ(fake.controlLines.back(), std::make_pair(false, false));

    SerialChannel keepDtr = serialOpen(1, "9600,N,8,1,DT");
    EXPECT_FALSE(fake.settings.hangUpOnClose);
    serialClose(keepDtr);
    EXPECT_EQ(fake.controlLines.back(), std::make_pair(true, false));
    EXPECT_EQ(fake.closes, 2);

    serialClose(keepDtr);  // closing twice does nothing more
    EXPECT_EQ(fake.closes, 2);
    // The closed channel is refused with 52 before a byte reaches the device.
    EXPECT_EQ(codeOf([&] { serialWrite(keepDtr, "A"); }), 52);
}

// The error is raised only after the clean-up: the lines are dropped, the device is closed and the
// port is released even though the drain failed.
TEST_F(SerialHandshake, BytesThatStopLeavingFailTheClose) {
    SerialChannel channel = serialOpen(1, "");
    fake.drains = false;
    EXPECT_EQ(codeOf([&] { serialClose(channel); }), 24);
    EXPECT_EQ(fake.closes, 1);
    EXPECT_EQ(fake.controlLines.back(), std::make_pair(false, false));
    fake.drains = true;
    SerialChannel again = serialOpen(1, "");  // free again
    serialClose(again);
}

// The empty fourth field leaves the stop bits to the speed, which at 110 means one.
TEST_F(SerialHandshake, TheFrameReachesTheDevice) {
    serialOpen(2, "110,M,5,,PE");
    EXPECT_EQ(fake.settings.speed, 110u);
    EXPECT_EQ(fake.settings.parity, platform::Parity::mark);
    EXPECT_EQ(fake.settings.dataBits, 5);
    EXPECT_EQ(fake.settings.stopBits, 1);
    EXPECT_TRUE(fake.settings.checkParity);
}

}  // namespace
}  // namespace flightplan
