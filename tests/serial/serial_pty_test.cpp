// The serial channel on a real pty: the port bound with FLIGHTPLAN_COMn to
// the pty's terminal side, the bytes read back on the other side.
#include <cerrno>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/linux/line_settings.h"
#include "support/temp_folder.h"
#include "textio/channel/serial_channel.h"
#include "textio/channel/serial_options.h"

namespace flightplan {
namespace {

// Owns the master side of a pty. If any step of the set-up fails, terminal() stays empty, which
// the fixture checks before a test runs.
class Pty {
public:
    Pty() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0) terminal_ = ::ptsname(master_);
    }
    ~Pty() {
        if (master_ >= 0) ::close(master_);
    }
    const std::string& terminal() const { return terminal_; }
    void hangUp() {
        ::close(master_);
        // Keeps the destructor from closing a descriptor number that may by then belong to
        // something else.
        master_ = -1;
    }

    // Reads until `count` bytes came or nothing more comes for a while.
    std::string read(std::size_t count) const {
        std::string bytes;
        // A single read may return more than is still wanted, so the result can be longer than
        // count; surplus bytes then show up in the comparison. Silence for 5 seconds, end of file
        // or an error ends the loop early with what has come so far.
        while (bytes.size() < count) {
            pollfd watch{master_, POLLIN, 0};
            if (::poll(&watch, 1, 5000) <= 0) break;
            char buffer[256];
            const ssize_t got = ::read(master_, buffer, sizeof buffer);
            if (got <= 0) break;
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
        return bytes;
    }

    // On Linux, asking the master side gives the settings of the terminal side, so this sees what
    // the channel programmed.
    termios mode() const {
        termios mode{};
        ::tcgetattr(master_, &mode);
        return mode;
    }

private:
    int master_ = -1;
    std::string terminal_;
};

// Each test gets a new pty, and COM1 is bound to it before the ports are reset.
class SerialPty : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without a pty.
        ASSERT_FALSE(pty.terminal().empty()) << "no pty: " << errno;
        ::setenv("FLIGHTPLAN_COM1", pty.terminal().c_str(), 1);
        resetSerialPorts();
    }
    void TearDown() override { resetSerialPorts(); }

    Pty pty;
};

// The byte 0xF8 has its high bit set and must arrive unchanged, and the empty write adds nothing
// between the two returns.
TEST_F(SerialPty, PlanLinesArriveWithLfOnlyWhenAsked) {
    SerialChannel plain = serialOpen(1, "9600,N,8,1");
    serialWrite(plain, "Waypoint 1: Sol \xF8");
    serialEndLine(plain);
    serialWrite(plain, "");
    serialEndLine(plain);
    serialClose(plain);
    // The count is 16 characters of text, the 0xF8 byte and two returns: 19. Reading them here
    // leaves the pty empty for the second channel.
    EXPECT_EQ(pty.read(19), "Waypoint 1: Sol \xF8\r\r");

    SerialChannel withLf = serialOpen(1, "9600,N,8,1,LF");
    serialWrite(withLf, "The Generation Code for this Plan is: ");
    serialWrite(withLf, " 42 ");
    serialEndLine(withLf);
    serialClose(withLf);
    EXPECT_EQ(pty.read(44), "The Generation Code for this Plan is:  42 \r\n");
}

// One option text with the termios bits it must produce. Both the pure conversion and the test on
// a real pty walk through the same rows.
struct FrameCase {
    const char* options;
    speed_t speed;
    tcflag_t size, parity;
    bool twoStopBits, hangUp, checkParity, ctsFlow;
};

// Mark parity is PARODD with CMSPAR, space parity CMSPAR alone. CTS flow control needs both a
// raised RTS and a CTS time-out above 0: CS0 turns it off in the fourth row, and in the last one
// RS keeps it off although CS500 follows.
constexpr FrameCase frames[] = {
    {"", B300, CS7, PARENB, true, true, false, true},
    {"9600,N,8,1", B9600, CS8, 0, false, true, false, true},
    {"110,O,6,,RS", B110, CS6, PARENB | PARODD, false, true, false, false},
    {"1200,M,5,2,PE,CS0", B1200, CS5, PARENB | PARODD | CMSPAR, true, true, true, false},
    {"115200,S,8,,DT,RS,CS500", B115200, CS8, PARENB | CMSPAR, true, false, false, false},
};

TEST(SerialFrame, TermiosFromTheOptions) {
    for (const FrameCase& c : frames) {
        termios mode{};
        // The starting mode has the unwanted flags switched on, so the checks below prove that
        // they are cleared and not merely absent from an empty struct.
        mode.c_oflag = OPOST | ONLCR;
        mode.c_iflag = ICRNL | IXON;
        mode.c_lflag = ECHO | ICANON | ISIG;
        mode.c_cflag = CRTSCTS | CS8;
        const platform::LineSettings settings = lineSettings(*parseSerialOptions(c.options));
        ASSERT_TRUE(platform::applyLineSettings(mode, settings)) << c.options;
        EXPECT_TRUE(platform::frameIn(mode) == platform::frameOf(settings)) << c.options;  // as a port reads it back
        EXPECT_EQ(cfgetospeed(&mode), c.speed) << c.options;
        EXPECT_EQ(cfgetispeed(&mode), c.speed) << c.options;
        EXPECT_EQ(mode.c_cflag & CSIZE, c.size) << c.options;
        EXPECT_EQ(mode.c_cflag & (PARENB | PARODD | CMSPAR), c.parity) << c.options;
        EXPECT_EQ((mode.c_cflag & CSTOPB) != 0, c.twoStopBits) << c.options;
        EXPECT_EQ((mode.c_cflag & HUPCL) != 0, c.hangUp) << c.options;
        EXPECT_EQ((mode.c_iflag & INPCK) != 0, c.checkParity) << c.options;
        // CREAD enables the receiver; CLOCAL makes the driver ignore the modem control lines, so
        // carrier is left to the channel's own watch.
        EXPECT_EQ(mode.c_cflag & (CLOCAL | CREAD), tcflag_t{CLOCAL | CREAD}) << c.options;
        EXPECT_EQ((mode.c_cflag & CRTSCTS) != 0, c.ctsFlow) << c.options;
        EXPECT_EQ(mode.c_oflag & OPOST, 0u) << c.options;  // CR LF go out as sent
        // With these on, a received XOFF would halt the output and a received CR would turn into
        // LF.
        EXPECT_EQ(mode.c_iflag & (IXON | ICRNL), 0u) << c.options;
        EXPECT_EQ(mode.c_lflag & (ECHO | ICANON | ISIG), 0u) << c.options;
    }
}

// A pty keeps the speed, the stop bits and the line flags (it forces its
// own word length and parity).
TEST_F(SerialPty, TheFrameIsProgrammed) {
    for (const FrameCase& c : frames) {
        SerialChannel channel = serialOpen(1, c.options);
        // Read while the channel is still open, so these are the settings in use during a
        // transfer.
        const termios mode = pty.mode();
        EXPECT_EQ(cfgetospeed(&mode), c.speed) << c.options;
        EXPECT_EQ((mode.c_cflag & CSTOPB) != 0, c.twoStopBits) << c.options;
        EXPECT_EQ((mode.c_cflag & HUPCL) != 0, c.hangUp) << c.options;
        EXPECT_TRUE(mode.c_cflag & CLOCAL) << c.options;
        EXPECT_FALSE(mode.c_oflag & OPOST) << c.options;
        EXPECT_FALSE(mode.c_lflag & ECHO) << c.options;
        serialClose(channel);
    }
}

// A pty holds 8 data bits without parity whatever it is asked for. From a
// device without modem lines that is taken; a device with them that read it
// back would be refused, unless that was the frame asked for.
TEST_F(SerialPty, TheFrameReadBackDecides) {
    for (const FrameCase& c : frames) {
        const platform::LineSettings asked = lineSettings(*parseSerialOptions(c.options));
        SerialChannel channel = serialOpen(1, c.options);
        const platform::SerialFrame held = platform::frameIn(pty.mode());
        serialClose(channel);
        EXPECT_TRUE(platform::frameTaken(asked, held, false)) << c.options;
        // Just the 9600,N,8,1 row has the frame the pty holds. The 115200,S,8 row also has 8 data
        // bits, but its space parity makes it differ.
        EXPECT_EQ(platform::frameTaken(asked, held, true), c.size == CS8 && c.parity == 0) << c.options;
    }
}

TEST_F(SerialPty, BindingFailures) {
    // Gives 0 when the call raises nothing, so a missing error fails the comparison as a wrong
    // code does.
    auto codeOf = [](auto&& call) {
        try {
            call();
        } catch (const RunTimeError& error) {
            return int{error.code};
        }
        return 0;
    };
    SerialChannel channel = serialOpen(1, "");
    // The port is refused while the first channel holds it, although the pty itself is there and
    // working.
    EXPECT_EQ(codeOf([] { serialOpen(1, ""); }), 55);
    serialClose(channel);

    // The folder is new, so the device name inside it cannot exist and the open reports 68.
    support::TempFolder dir;
    ::setenv("FLIGHTPLAN_COM2", dir.file("ttyUSB9").c_str(), 1);
    EXPECT_EQ(codeOf([] { serialOpen(2, ""); }), 68);
}

TEST_F(SerialPty, AWriteToAVanishedDeviceFails) {
    SerialChannel channel = serialOpen(1, "9600,N,8,1");
    // Closing the master hangs up the terminal side, after which a write to it fails as it does on
    // an unplugged adapter.
    pty.hangUp();
    try {
        serialWrite(channel, "A");
        FAIL() << "the write went through";
    } catch (const RunTimeError& error) {
        EXPECT_EQ(error.code, 57);
    }
    // Closing must not raise although the device is gone; an exception here would fail the test.
    serialClose(channel);
}

// Port numbers start at 1 and the default devices at 0, so port 4 falls back to /dev/ttyS3. A path
// from the variable is taken as it stands, whatever the port number.
TEST(SerialBinding, VariableOrDefaultDevice) {
    EXPECT_EQ(platform::serialBindingFrom(1, nullptr), "/dev/ttyS0");
    EXPECT_EQ(platform::serialBindingFrom(4, ""), "/dev/ttyS3");
    EXPECT_EQ(platform::serialBindingFrom(2, "/dev/ttyUSB0"), "/dev/ttyUSB0");
}

}  // namespace
}  // namespace flightplan
