#pragma once
// A clock that moves only when slept on, and an output that records what it
// was asked to do and when.
#include <functional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/signals.h"
#include "platform/tone_output.h"

namespace flightplan::support {

using namespace std::chrono_literals;

class FakeClock final : public platform::Clock {
public:
    platform::Instant now() override { return time; }
    void sleepUntil(platform::Instant until) override {
        if (onSleep) onSleep();
        // Like the system clock: a signal that ends the run ends the sleep.
        if (platform::pendingTermination() == 0 && until > time) time = until;
    }

    platform::Duration sinceStart() const { return time - start; }

    platform::Instant start = platform::Instant{} + 1000s;
    platform::Instant time = start;
    std::function<void()> onSleep;
};

class FakeOutput final : public platform::ToneOutput {
public:
    explicit FakeOutput(FakeClock& clock, bool sounds = true) : clock_(clock), sounds_(sounds) {}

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
    std::string offset() const {
        return std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(clock_.sinceStart()).count());
    }

    FakeClock& clock_;
    bool sounds_;
};

}  // namespace flightplan::support
