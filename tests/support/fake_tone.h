#pragma once
// A clock that moves only when slept on, as the clock's calls, and an output
// that records what it was asked to do and when.
#include <functional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/signals.h"
#include "platform/tone_output.h"

namespace flightplan::support {

using namespace std::chrono_literals;

// The time the fake clock's calls read and move: one for the process, as the
// system's clock is.
struct FakeTime {
    platform::Instant start = platform::Instant{} + 1000s;
    platform::Instant time = start;
    std::function<void()> onSleep;  // called at every sleep, before it moves the time

    platform::Duration sinceStart() const { return time - start; }
};

inline FakeTime fakeTime;

// The fake clock's calls; taking them starts fakeTime afresh.
inline const platform::ClockCalls& fakeClockCalls() {
    static constexpr platform::ClockCalls calls{
        [] { return fakeTime.time; },
        [](platform::Instant until) {
            if (fakeTime.onSleep) fakeTime.onSleep();
            // Like the system clock: a signal that ends the run ends the sleep.
            if (platform::pendingTermination() == 0 && until > fakeTime.time) fakeTime.time = until;
        },
    };
    fakeTime = FakeTime{};
    return calls;
}

// Times in its log are microseconds of fakeTime since its start.
class FakeOutput final : public platform::ToneOutput {
public:
    explicit FakeOutput(bool sounds = true) : sounds_(sounds) {}

    bool play(const platform::Tone& tone) override {
        log.push_back("play " + std::to_string(tone.divisor) + " at " + offset());
        return sounds_;
    }
    void finish() override {
        log.push_back("finish at " + offset());
        if (onFinish) onFinish();
    }
    void silence() noexcept override { log.push_back("silence at " + offset()); }

    std::vector<std::string> log;
    std::function<void()> onFinish;

private:
    static std::string offset() {
        return std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(fakeTime.sinceStart()).count());
    }

    bool sounds_;
};

}  // namespace flightplan::support
