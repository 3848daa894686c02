/*
 * Plays a tone as 16-bit mono samples through wave functions loaded at run time. play() starts the
 * sound and returns, finish() waits for its end, and silence() cuts it off. The device reads
 * samples_ and header_ while it plays, so both must stay untouched until closeDevice has run.
 */
#include "platform/windows/wave_tone.h"

#include <cstdint>
#include <vector>

#include "platform/square_wave.h"

namespace flightplan::platform {

namespace {

template <typename Function>
bool bind(HMODULE library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
    return function != nullptr;
}

// How long past its length a tone may go unreported before it is cut off:
// a device that never says it is done must not hold the run.
constexpr DWORD doneGraceMs = 1000;

class WaveTone final : public ToneOutput {
public:
    explicit WaveTone(const WaveCalls& calls) noexcept : calls_(calls) {}
    ~WaveTone() override {
        // The device goes first, since it signals done_ while open.
        silence();
        CloseHandle(done_);
    }

    bool play(const Tone& tone) override {
        // An earlier tone may still be reading samples_, so it is stopped before they are
        // replaced.
        silence();
        samples_ = squareWave(tone);
        // A count of 250000 gives 250 ms; finish() then waits at most about 1250 ms, counted from
        // its own call.
        lengthMs_ = static_cast<DWORD>(tone.length.count() / 1000);
        WAVEFORMATEX format{};
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = 1;
        format.nSamplesPerSec = squareWaveRate;
        format.wBitsPerSample = 16;
        format.nBlockAlign = 2;
        format.nAvgBytesPerSec = squareWaveRate * 2;
        // Drops a signal left over from the previous tone.
        ResetEvent(done_);
        if (calls_.open(&device_, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(done_), 0, CALLBACK_EVENT) !=
            MMSYSERR_NOERROR) {
            device_ = nullptr;
            return false;
        }
        header_ = WAVEHDR{};
        header_.lpData = reinterpret_cast<LPSTR>(samples_.data());
        header_.dwBufferLength = static_cast<DWORD>(samples_.size() * sizeof samples_[0]);
        if (calls_.prepare(device_, &header_, sizeof header_) != MMSYSERR_NOERROR) {
            closeDevice(false);
            return false;
        }
        if (calls_.write(device_, &header_, sizeof header_) != MMSYSERR_NOERROR) {
            // The header is prepared by now, so it has to be unprepared before the close.
            closeDevice(true);
            return false;
        }
        return true;
    }

    void finish() override {
        if (device_ == nullptr) return;
        // The event is also signalled when the device opens, so a wake proves nothing: the loop
        // goes by the header's done flag and looks again at least every 20 ms.
        const ULONGLONG deadline = GetTickCount64() + lengthMs_ + doneGraceMs;
        while (!isDone() && GetTickCount64() < deadline) WaitForSingleObject(done_, 20);
        if (!isDone()) calls_.reset(device_);
        closeDevice(true);
    }

    void silence() noexcept override {
        if (device_ == nullptr) return;
        // Reset hands the buffer back at once; a header still queued could not be unprepared.
        calls_.reset(device_);
        closeDevice(true);
    }

private:
    // The flag is set from outside this code, so volatile forces a fresh read each time.
    bool isDone() const noexcept { return (static_cast<volatile const DWORD&>(header_.dwFlags) & WHDR_DONE) != 0; }

    void closeDevice(bool prepared) noexcept {
        if (prepared) calls_.unprepare(device_, &header_, sizeof header_);
        calls_.close(device_);
        device_ = nullptr;
    }

    const WaveCalls& calls_;
    HANDLE done_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HWAVEOUT device_ = nullptr;
    WAVEHDR header_{};
    std::vector<std::int16_t> samples_;
    DWORD lengthMs_ = 0;
};

}  // namespace

const WaveCalls* systemWaveCalls() noexcept {
    // Loaded once, and a failure is remembered too. The library is never freed, as the pointers
    // lead into it; if one function is missing, the result is null and makeWaveTone gives no
    // output.
    static const WaveCalls* loaded = []() -> const WaveCalls* {
        const HMODULE library = LoadLibraryW(L"winmm.dll");
        if (library == nullptr) return nullptr;
        static WaveCalls calls{};
        const bool complete =
            bind(library, "waveOutOpen", calls.open) && bind(library, "waveOutPrepareHeader", calls.prepare) &&
            bind(library, "waveOutWrite", calls.write) && bind(library, "waveOutUnprepareHeader", calls.unprepare) &&
            bind(library, "waveOutReset", calls.reset) && bind(library, "waveOutClose", calls.close);
        return complete ? &calls : nullptr;
    }();
    return loaded;
}

std::unique_ptr<ToneOutput> makeWaveTone(const WaveCalls* calls) {
    if (calls == nullptr) return nullptr;
    return std::make_unique<WaveTone>(*calls);
}

}  // namespace flightplan::platform
