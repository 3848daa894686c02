/*
 * Checks how the option text after a COM port's name becomes a SerialOptions value, and how many
 * ticks the handshake gets from it. The tests are tables: accepted texts are compared with a whole
 * expected value, malformed ones must give an empty result. Expected values come from with(),
 * which sets the frame and leaves the other members at the struct's own defaults, so the parser's
 * defaults have to agree with those.
 */
#include "textio/channel/serial_options.h"

#include <gtest/gtest.h>

namespace flightplan {
namespace {

using platform::Parity;

SerialOptions with(std::uint32_t speed, Parity parity, std::uint8_t dataBits, std::uint8_t stopBits) {
    SerialOptions options;
    options.speed = speed;
    options.parity = parity;
    options.dataBits = dataBits;
    options.stopBits = stopBits;
    return options;
}

TEST(SerialOptions, DefaultsWithoutOptions) {
    const auto options = parseSerialOptions("");
    ASSERT_TRUE(options);
    EXPECT_EQ(options->speed, 300u);
    EXPECT_EQ(options->parity, Parity::even);
    EXPECT_EQ(options->dataBits, 7);
    EXPECT_EQ(options->stopBits, 2);
    EXPECT_TRUE(options->raiseRts);
    EXPECT_EQ(options->ctsTimeout, 1000);
    EXPECT_EQ(options->dsrTimeout, 1000);
    EXPECT_EQ(options->cdTimeout, 0);
    EXPECT_FALSE(options->lineFeedAfterReturn);
    EXPECT_FALSE(options->checkParity);
    EXPECT_FALSE(options->dtrAfterClose);
}

TEST(SerialOptions, AcceptedTexts) {
    // RS also sets the CTS time-out to 0, since CTS answers a raised RTS.
    SerialOptions rtsOff = with(1200, Parity::even, 7, 2);
    rtsOff.raiseRts = false;
    rtsOff.ctsTimeout = 0;
    rtsOff.lineFeedAfterReturn = true;

    // DS without a number means 0, and a CD value too large for the range is cut to 65535 instead
    // of being refused.
    SerialOptions timeouts = with(300, Parity::even, 7, 2);
    timeouts.ctsTimeout = 500;
    timeouts.dsrTimeout = 0;
    timeouts.cdTimeout = 65535;

    SerialOptions everything = with(9600, Parity::none, 8, 1);
    everything.dtrAfterClose = true;
    everything.checkParity = true;
    everything.lineFeedAfterReturn = true;
    everything.raiseRts = false;
    everything.ctsTimeout = 0;

    // Options apply from left to right: CS250 after RS brings the CTS watch back, while RS after
    // CS250 clears it again.
    SerialOptions rtsThenCts = with(1200, Parity::even, 7, 2);
    rtsThenCts.raiseRts = false;
    rtsThenCts.ctsTimeout = 250;

    SerialOptions ctsThenRts = rtsThenCts;
    ctsThenRts.ctsTimeout = 0;

    // Blanks are skipped before a field, and one of the first four fields may be left empty as
    // long as something follows it.
    const std::pair<const char*, SerialOptions> cases[] = {
        {"9600,N,8,1", with(9600, Parity::none, 8, 1)},
        {"9600", with(9600, Parity::even, 7, 2)},  // the speed sets 2 stop bits
        {"110", with(110, Parity::even, 7, 1)},    // and 1 at 75 and 110
        {"75,,,2", with(75, Parity::even, 7, 2)},  // the fourth field comes after the speed
        {"150", with(150, Parity::even, 7, 2)},
        {"115200,O", with(115200, Parity::odd, 7, 2)},
        {"009600", with(9600, Parity::even, 7, 2)},
        {",M,5", with(300, Parity::mark, 5, 2)},
        {",S,,1", with(300, Parity::space, 7, 1)},
        {",,6", with(300, Parity::even, 6, 2)},
        {" \t\n4800,\tO,\n5", with(4800, Parity::odd, 5, 2)},
        {"   ", with(300, Parity::even, 7, 2)},
        {"1200,,,,RS,LF", rtsOff},
        {"1200, , , ,RS, LF", rtsOff},
        {",,,,CS500,DS,CD99999999999", timeouts},
        {"9600,N,8,1,DT,PE,LF,RS", everything},
        {"1200,,,,RS,CS250", rtsThenCts},
        {"1200,,,,CS250,RS", ctsThenRts},
    };
    for (const auto& [text, expected] : cases) {
        const auto options = parseSerialOptions(text);
        // Must stop the test on failure, because the next line dereferences the result.
        ASSERT_TRUE(options) << '"' << text << '"';
        EXPECT_EQ(*options, expected) << '"' << text << '"';
    }
}

// The rules behind these rows: a text may not end in a comma, blanks after a field are refused,
// and option names must be in capitals and come after the fourth comma. Leading zeros are refused
// in the data bits, though the speed takes them.
TEST(SerialOptions, MalformedTexts) {
    const char* const cases[] = {
        "9600,",
        "9600,N,8,1,",
        "1200,,,,",
        "4800,,,",
        ",,,,",
        "9601",
        "99999999999999",
        "9600X",
        "9600 ",
        "N",
        "9600,X",
        "9600,NN",
        "9600,N,9",
        "9600,N,4",
        "9600,N,08",
        "9600,N,8,3",
        "9600,N,8,1,2",
        "9600,N,8,1,XX",
        "9600,N,8,1,R",
        "9600,N,8,1,RSX",
        "9600,N,8,1,CS 100",
        "9600,N,8,1,,LF",
        "9600,LF",
        "9600,N,8,LF",
        "1200,,,,lf",
        "9600;N",
        "9600,N,8,1,CS-1",
        "9600,N,8,1,LF ",
    };
    for (const char* text : cases) EXPECT_FALSE(parseSerialOptions(text)) << '"' << text << '"';
}

// A time-out below one step still gives a single check, as 49 ms does, while 100 ms gives three.
TEST(SerialOptions, HandshakeTicksFromTheLongestTimeout) {
    const std::pair<const char*, unsigned> cases[] = {
        {"", 21},            // 1000 ms
        {",,,,CS0,DS0", 1},  // nothing watched still makes one check
        {",,,,CS49,DS0", 1},
        {",,,,CS100,DS0", 3},
        {",,,,CS0,DS150,CD60", 3},
        {",,,,CD65535", 1311},
    };
    for (const auto& [text, ticks] : cases) {
        const auto options = parseSerialOptions(text);
        ASSERT_TRUE(options) << text;
        EXPECT_EQ(handshakeTicks(*options), ticks) << text;
    }
}

}  // namespace
}  // namespace flightplan
