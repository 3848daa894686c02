#include "platform/terminal_device.h"

#include <cstdlib>
#include <optional>
#include <string>

#include <unistd.h>

#include "platform/linux/charset.h"
#include "platform/linux/descriptor.h"
#include "platform/linux/display_terminal.h"
#include "platform/linux/final_screen.h"
#include "platform/linux/key_bytes.h"
#include "platform/linux/stop_bytes.h"
#include "platform/linux/terminal_modes.h"
#include "platform/linux/terminal_signals.h"
#include "platform/linux/terminal_size.h"
#include "platform/linux/terminal_type.h"
#include "platform/whole_writes.h"

namespace flightplan::platform {

namespace {

// The display terminal (display_terminal.h), in the locale's charset; keys
// from standard input, in raw modes where it is a terminal with cursor
// control; a stop, a continue and a resize answered while the run holds it.
class LinuxTerminal final : public TerminalDevice {
public:
    LinuxTerminal();

    TerminalOutput output() const noexcept override { return output_; }
    bool keysAsTyped() const noexcept override { return raw_; }
    bool echoesTypedLines() const noexcept override { return echoes_; }
    bool standardOutputIsDisplay() const noexcept override { return displayTerminal().isStandardOutput; }
    bool showsStandardError() const noexcept override { return showsStandardError_; }
    bool promptAtCursor() const noexcept override { return true; }
    TerminalSize size() const noexcept override { return size_; }

    TerminalChange takeChange() noexcept override {
        if (fd_ < 0) return TerminalChange::none;
        const TerminalChange change = TerminalSignals::takeChange();
        if (change != TerminalChange::none) size_ = terminalSize(fd_).value_or(size_);
        return change;
    }
    bool write(std::string_view bytes) override {
        if (fd_ < 0) return true;
        const std::string converted = toCharset_ ? encoded(bytes) : std::string();
        if (toCharset_) bytes = converted;
        return writeEveryByte(handleOf(fd_), bytes) == FileFault::none;
    }
    void drawCells(const CellPicture&) override {}
    void frameShown(std::string_view handBack) override { keepStopBytes(handBack); }
    BytesRead waitForBytes(std::optional<std::chrono::milliseconds> limit) override { return keys_.wait(limit); }
    void lineEntered(std::string_view) override {}

    void holdChanges() noexcept override { held_.emplace(); }
    void giveBack() noexcept override {
        giveModesBack();
        signals_.reset();
        held_.reset();
        fd_ = -1;
    }
    std::string writeFinalScreen(std::string_view text) override { return finalScreen_.write(encoded(text)); }

private:
    // UTF-8 text in the locale's charset; a glyph it lacks shows as "?".
    std::string encoded(std::string_view utf8) {
        return toCharset_ ? toCharset_->convert(utf8, "?").text : std::string(utf8);
    }

    FinalScreen finalScreen_;  // standard output as found, before anything is opened
    int fd_ = displayTerminal().fd;
    TerminalOutput output_ = TerminalOutput::none;
    bool raw_ = false;
    bool echoes_ = false;
    bool showsStandardError_ = false;
    TerminalSize size_;
    std::optional<TerminalSignals> signals_;
    std::optional<ResizesHeld> held_;
    KeyBytes keys_{STDIN_FILENO};
    std::unique_ptr<CharsetConverter> toCharset_;  // none: the terminal takes UTF-8
};

LinuxTerminal::LinuxTerminal() {
    if (fd_ >= 0) {
        showsStandardError_ = sameTerminal(STDERR_FILENO, fd_);
        size_ = terminalSize(fd_).value_or(TerminalSize{});
        const bool lineMode = lacksCursorControl(std::getenv("TERM"));
        output_ = lineMode ? TerminalOutput::plainLines : TerminalOutput::sequences;
        // There keys come as lines, with the terminal's own line editing.
        if (lineMode) echoes_ = echoesOnDisplay(fd_);
    }
    // A terminal left in its line mode sends lines as a pipe does.
    raw_ = output_ != TerminalOutput::plainLines && takeRawModes(STDIN_FILENO);
    // A stop sends nothing to a terminal without cursor control.
    signals_.emplace(output_ == TerminalOutput::sequences ? fd_ : -1);
    if (const std::string charset = localeCharset(); !charset.empty()) {
        toCharset_ = std::make_unique<CharsetConverter>(charset, "UTF-8");
        keys_.decodeFrom(charset);
    }
}

}  // namespace

std::unique_ptr<TerminalDevice> openTerminalDevice() { return std::make_unique<LinuxTerminal>(); }

}  // namespace flightplan::platform
