/*
 * Plays square waves through a table of functions looked up in the ALSA library. play opens and
 * sets up the device, then hands it to a player thread, which writes the samples block by block
 * and closes the device itself. finish waits for that thread to reach the end of the tone; silence
 * raises stop_ so that it ends early. play and the destructor both go through silence, so an
 * object has at most one player thread at a time.
 */
#include "platform/linux/alsa_tone.h"

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>

#include "platform/square_wave.h"

namespace flightplan::platform {

namespace {

// The few entry points of the ALSA library that a square wave needs, with
// the values of its stable interface.
struct snd_pcm_t;
using ErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);

constexpr int streamPlayback = 0;
constexpr int openNonBlocking = 1;
constexpr int formatS16LittleEndian = 2;
constexpr int accessInterleaved = 3;

struct AlsaLibrary {
    int (*open)(snd_pcm_t**, const char*, int, int);
    int (*nonblock)(snd_pcm_t*, int);
    int (*setParams)(snd_pcm_t*, int, int, unsigned, unsigned, int, unsigned);
    long (*writei)(snd_pcm_t*, const void*, unsigned long);
    int (*recover)(snd_pcm_t*, int, int);
    int (*drain)(snd_pcm_t*);
    int (*drop)(snd_pcm_t*);
    int (*close)(snd_pcm_t*);
    int (*setErrorHandler)(ErrorHandler);
};

void quietHandler(const char*, int, const char*, int, const char*, ...) {}

// The type to cast to comes from the member passed in, so each member of AlsaLibrary has to be
// declared exactly as the library's function is; the compiler cannot check it.
template <typename Function>
bool bind(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// Loaded once and kept: the library may run threads of its own.
const AlsaLibrary* loadAlsa() noexcept {
    // Runs on the first call only, and the result is kept either way: after a failed load, later
    // calls return null without trying again.
    static const AlsaLibrary* loaded = []() -> const AlsaLibrary* {
        void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) return nullptr;
        static AlsaLibrary alsa{};
        const bool complete =
            bind(library, "snd_pcm_open", alsa.open) && bind(library, "snd_pcm_nonblock", alsa.nonblock) &&
            bind(library, "snd_pcm_set_params", alsa.setParams) && bind(library, "snd_pcm_writei", alsa.writei) &&
            bind(library, "snd_pcm_recover", alsa.recover) && bind(library, "snd_pcm_drain", alsa.drain) &&
            bind(library, "snd_pcm_drop", alsa.drop) && bind(library, "snd_pcm_close", alsa.close) &&
            bind(library, "snd_lib_error_set_handler", alsa.setErrorHandler);
        if (!complete) return nullptr;
        // The library reports its troubles on standard error, over our screen.
        alsa.setErrorHandler(quietHandler);
        return &alsa;
    }();
    return loaded;
}

constexpr unsigned latencyMicroseconds = 50000;
// One channel makes a frame one sample, and stop_ is looked at between writes: 1200 samples go out
// as 480, 480 and 240 when each write takes its whole block.
constexpr unsigned long framesPerWrite = 480;

class AlsaTone final : public ToneOutput {
public:
    AlsaTone(const AlsaLibrary& alsa, const char* device) noexcept : alsa_(alsa), device_(device) {}
    // A std::thread destroyed while still joinable ends the program, so the player is joined here.
    ~AlsaTone() override { silence(); }

    bool play(const Tone& tone) override {
        silence();
        snd_pcm_t* pcm = nullptr;
        // Opened without blocking, so a busy device is a refusal, not a wait.
        if (alsa_.open(&pcm, device_, streamPlayback, openNonBlocking) < 0) return false;
        // Blocking again once open, so that writei waits for room and paces the thread. The 1
        // before the rate is the channel count, the 1 after it lets ALSA resample.
        if (alsa_.nonblock(pcm, 0) < 0 || alsa_.setParams(pcm, formatS16LittleEndian, accessInterleaved, 1,
                                                          squareWaveRate, 1, latencyMicroseconds) < 0) {
            alsa_.close(pcm);
            return false;
        }
        // silence has just left the flag raised; it has to be down before the new thread first
        // looks at it.
        stop_ = false;
        // Signals are for the main thread, whose waits they must cut short.
        sigset_t all, previous;
        // A new thread inherits the mask of the one that creates it, so signals are blocked around
        // the creation and the old mask is put back afterwards.
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &previous);
        player_ = std::thread([this, pcm, samples = squareWave(tone)] { playOut(pcm, samples); });
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        return true;
    }

    void finish() override {
        if (player_.joinable()) player_.join();
    }

    void silence() noexcept override {
        stop_ = true;
        if (player_.joinable()) player_.join();
    }

private:
    void playOut(snd_pcm_t* pcm, const std::vector<std::int16_t>& samples) {
        std::size_t done = 0;
        while (done < samples.size() && !stop_) {
            const unsigned long count = std::min<unsigned long>(framesPerWrite, samples.size() - done);
            const long written = alsa_.writei(pcm, samples.data() + done, count);
            if (written < 0) {
                // recover deals with errors such as an underrun. When it succeeds, done has not
                // moved, so the same block is written again.
                if (alsa_.recover(pcm, static_cast<int>(written), 1) < 0) break;
                continue;
            }
            done += static_cast<std::size_t>(written);
        }
        // drop discards what is still buffered, so silence takes effect soon; drain waits until it
        // has been played, so finish returns after the sound and not just after the last write.
        if (stop_) {
            alsa_.drop(pcm);
        } else {
            alsa_.drain(pcm);
        }
        alsa_.close(pcm);
    }

    const AlsaLibrary& alsa_;
    // Only the pointer is kept, so the name has to outlive this object.
    const char* device_;
    std::atomic<bool> stop_{false};
    std::thread player_;
};

}  // namespace

bool alsaAvailable() noexcept { return loadAlsa() != nullptr; }

std::unique_ptr<ToneOutput> makeAlsaTone(const char* device) {
    const AlsaLibrary* alsa = loadAlsa();
    if (alsa == nullptr) return nullptr;
    return std::make_unique<AlsaTone>(*alsa, device);
}

}  // namespace flightplan::platform
