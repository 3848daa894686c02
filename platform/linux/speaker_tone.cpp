/*
 * Plays tones through a terminal's descriptor. The factory probes it with a keyboard type query,
 * and each tone then goes out as one ioctl argument.
 */
#include "platform/linux/speaker_tone.h"

#include <linux/kd.h>
#include <sys/ioctl.h>

namespace flightplan::platform {

namespace {

class SpeakerTone final : public ToneOutput {
public:
    explicit SpeakerTone(int fd) noexcept : fd_(fd) {}

    // The console plays the divisor for the given milliseconds by itself.
    bool play(const Tone& tone) override { return ioctl(fd_, KDMKTONE, speakerToneArgument(tone)) == 0; }

    void finish() override {}

    void silence() noexcept override { ioctl(fd_, KIOCSOUND, 0); }

private:
    // Borrowed: nothing here closes it, so it must stay open while this object is used.
    int fd_;
};

bool isVirtualConsole(int fd) noexcept {
    char type = 0;
    return fd >= 0 && ioctl(fd, KDGKBTYPE, &type) == 0;
}

}  // namespace

unsigned long speakerToneArgument(const Tone& tone) noexcept {
    // Adding 500 rounds microseconds to the nearest millisecond: 1499 gives 1, 1500 gives 2.
    const auto ms = static_cast<unsigned long>((tone.length.count() + 500) / 1000);
    return (ms << 16) | tone.divisor;
}

std::unique_ptr<ToneOutput> makeSpeakerTone(int terminalFd) {
    if (!isVirtualConsole(terminalFd)) return nullptr;
    return std::make_unique<SpeakerTone>(terminalFd);
}

}  // namespace flightplan::platform
