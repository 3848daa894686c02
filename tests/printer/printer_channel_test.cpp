// Printers bound with FLIGHTPLAN_LPTn to files, FIFOs and commands.
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/signals.h"
#include "support/temp_folder.h"
#include "textio/channel/printer_channel.h"
#include "support/raised_code.h"

namespace flightplan {
namespace {

using support::codeOf;

class PrinterChannel : public ::testing::Test {
protected:
    void SetUp() override {
        platform::installSignalHandlers();  // a command that quits early must not kill us
        unbindAll();
        resetPrinters();
    }
    // No binding outlives its test: the programs that later tests start
    // would inherit it.
    void TearDown() override {
        resetPrinters();
        unbindAll();
    }
    static void unbindAll() {
        for (const char* name : {"FLIGHTPLAN_LPT1", "FLIGHTPLAN_LPT2", "FLIGHTPLAN_LPT3"}) ::unsetenv(name);
    }

    std::string bind(int printer, const std::string& value) {
        ::setenv(("FLIGHTPLAN_LPT" + std::to_string(printer)).c_str(), value.c_str(), 1);
        return value;
    }

    support::TempFolder dir;
};

TEST_F(PrinterChannel, PlanLinesGetCrLf) {
    const std::string paper = bind(1, dir.file("paper"));
    printerWrite(1, "Flight Plan");
    printerEndLine(1);
    printerEndLine(1);
    printerWrite(1, "The Generation Code for this Plan is: ");
    printerWrite(1, "-7 ");
    printerEndLine(1);
    printerClose(1);
    EXPECT_EQ(support::contentsOf(paper), "Flight Plan\r\n\r\nThe Generation Code for this Plan is: -7 \r\n");
}

TEST_F(PrinterChannel, TheDeviceOpensAtTheFirstByte) {
    const std::string paper = bind(2, dir.file("paper"));
    printerWrite(2, "");
    printerClose(2);
    EXPECT_FALSE(std::filesystem::exists(paper));
    printerWrite(2, "x");
    EXPECT_EQ(support::contentsOf(paper), "x");  // no byte is held back
}

TEST_F(PrinterChannel, AutomaticLineBreakAtTheWidth) {
    const std::string paper = bind(1, dir.file("paper"));
    const std::string eighty(80, 'a');
    printerWrite(1, eighty);
    printerEndLine(1);
    // 79 printable bytes and a control byte, then one more: the break comes
    // after the 80th printable byte, inside the text.
    printerWrite(1, std::string(79, 'b') + "\t" + "cd");
    printerEndLine(1);
    EXPECT_EQ(support::contentsOf(paper), eighty + "\r\n\r\n" + std::string(79, 'b') + "\tc\r\nd\r\n");
}

TEST_F(PrinterChannel, ATextThatDoesNotFitStartsANewLine) {
    const std::string paper = bind(1, dir.file("paper"));
    printerWrite(1, std::string(70, 'a'));
    printerWrite(1, std::string(11, 'b'));  // 70 + 11 > 80: new line first
    printerWrite(1, std::string(69, 'c'));  // 11 + 69 = 80 fits, then the break
    printerWrite(1, std::string(90, 'd'));  // longer than a line: no break before
    EXPECT_EQ(support::contentsOf(paper), std::string(70, 'a') + "\r\n" + std::string(11, 'b') + std::string(69, 'c') +
                                              "\r\n" + std::string(80, 'd') + "\r\n" + std::string(10, 'd'));
    EXPECT_EQ(printerState(1).column, 10);
}

TEST_F(PrinterChannel, ColumnCarriesOverBetweenChannelsOnOnePrinter) {
    const std::string one = bind(1, dir.file("one"));
    const std::string two = bind(2, dir.file("two"));
    printerWrite(1, std::string(60, 'a'));
    printerClose(1);
    printerWrite(2, std::string(60, 'x'));  // another printer has its own column
    printerWrite(1, std::string(30, 'b'));
    EXPECT_EQ(support::contentsOf(one), std::string(60, 'a') + "\r\n" + std::string(30, 'b'));
    EXPECT_EQ(support::contentsOf(two), std::string(60, 'x'));
}

TEST_F(PrinterChannel, WidthWithoutAutomaticBreak) {
    const std::string paper = bind(3, dir.file("paper"));
    printerState(3).width = 255;
    printerWrite(3, std::string(200, 'a'));
    printerWrite(3, std::string(100, 'b'));  // resets the column, sends nothing
    EXPECT_EQ(support::contentsOf(paper), std::string(200, 'a') + std::string(100, 'b'));
    EXPECT_EQ(printerState(3).column, 100);
}

TEST_F(PrinterChannel, ABoundFileIsAppendedTo) {
    const std::string paper = bind(1, dir.file("paper"));
    printerWrite(1, "first");
    printerEndLine(1);
    printerClose(1);
    resetPrinters();
    printerWrite(1, "second");
    EXPECT_EQ(support::contentsOf(paper), "first\r\nsecond");
}

TEST_F(PrinterChannel, ThroughAFifo) {
    const std::string fifo = bind(1, dir.file("fifo"));
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    printerWrite(1, "Sol");
    printerEndLine(1);
    printerClose(1);
    char bytes[16] = {};
    EXPECT_EQ(::read(reader, bytes, sizeof bytes), 5);
    EXPECT_EQ(std::string(bytes), "Sol\r\n");
    ::close(reader);
}

TEST_F(PrinterChannel, ThroughACommand) {
    const std::string paper = dir.file("spooled");
    bind(2, "|cat > '" + paper + "'");
    printerWrite(2, "Waypoint \xF8");
    printerEndLine(2);
    printerClose(2);  // waits for the command
    EXPECT_EQ(support::contentsOf(paper), "Waypoint \xF8\r\n");
}

TEST_F(PrinterChannel, Failures) {
    // A failing command shows at its close, or when a write finds it gone
    // already; either way the channel is closed after it, as the run's end does.
    bind(1, "|exit 3");
    const int atWrite = codeOf([] { printerWrite(1, "x"); });
    const int atClose = codeOf([] { printerClose(1); });
    EXPECT_EQ(atWrite != 0 ? atWrite : atClose, 57);

    bind(1, "|cat >/dev/null");
    printerWrite(1, "x");
    EXPECT_EQ(codeOf([] { printerClose(1); }), 0);

    bind(1, "|");
    EXPECT_EQ(codeOf([] { printerWrite(1, "x"); }), 24);

    bind(1, dir.file("missing/paper"));
    EXPECT_EQ(codeOf([] { printerWrite(1, "x"); }), 24);
    EXPECT_EQ(codeOf([] { printerEndLine(1); }), 24);
    EXPECT_EQ(codeOf([] { printerClose(1); }), 0);  // nothing was open
}

TEST(PrinterBinding, VariableOrDefaultDevice) {
    const auto lp = platform::printerBindingFrom(1, nullptr);
    EXPECT_EQ(lp.target, "/dev/lp0");
    EXPECT_TRUE(lp.isDefault);
    EXPECT_FALSE(lp.isCommand);
    EXPECT_EQ(platform::printerBindingFrom(3, "").target, "/dev/lp2");
    const auto file = platform::printerBindingFrom(2, "/var/spool/out");
    EXPECT_EQ(file.target, "/var/spool/out");
    EXPECT_FALSE(file.isDefault);
    const auto command = platform::printerBindingFrom(1, "|lp -d office");
    EXPECT_TRUE(command.isCommand);
    EXPECT_EQ(command.target, "lp -d office");
}

}  // namespace
}  // namespace flightplan
