#include "platform/tone_output.h"

#include <windows.h>

#include "platform/tone_chain.h"
#include "platform/windows/system_handle.h"
#include "platform/windows/wave_tone.h"

namespace flightplan::platform {

namespace {

HANDLE openConsoleOutput() noexcept {
    return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
}

// The console's bell: the console chooses how it sounds and how long.
class BellTone final : public ToneOutput {
public:
    explicit BellTone(HANDLE console) noexcept : console_(console) {}
    ~BellTone() override { CloseHandle(console_); }

    bool play(const Tone&) override {
        DWORD written = 0;
        return WriteConsoleW(console_, L"\a", 1, &written, nullptr) && written == 1;
    }
    void finish() override {}
    void silence() noexcept override {}

private:
    HANDLE console_;
};

// No PC speaker here: the sound device plays the beep at its exact pitch
// (Beep() takes whole hertz only).
std::unique_ptr<ToneOutput> makeOne(ToneChoice choice, Handle terminal) {
    switch (choice) {
    case ToneChoice::audio:
        return makeWaveTone(systemWaveCalls());
    case ToneChoice::bell: {
        if (terminal == Handle::none) return nullptr;
        const HANDLE console = openConsoleOutput();
        if (console == INVALID_HANDLE_VALUE) return nullptr;
        return std::make_unique<BellTone>(console);
    }
    default:
        return nullptr;
    }
}

}  // namespace

std::unique_ptr<ToneOutput> makeToneOutput(ToneChoice choice, Handle terminal) {
    return chosenToneOutput(choice, terminal, makeOne);
}

// The console the run draws on; the bell opens it afresh.
Handle toneTerminal() noexcept {
    const HANDLE console = openConsoleOutput();
    if (console == INVALID_HANDLE_VALUE) return Handle::none;
    DWORD mode;
    const bool isConsole = GetConsoleMode(console, &mode);
    CloseHandle(console);
    return isConsole ? handleOf(GetStdHandle(STD_OUTPUT_HANDLE)) : Handle::none;
}

}  // namespace flightplan::platform
