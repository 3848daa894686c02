#include "platform/tone_output.h"

#include <utility>
#include <vector>

#include "platform/linux/alsa_tone.h"
#include "platform/linux/bell_tone.h"
#include "platform/linux/descriptor.h"
#include "platform/linux/display_terminal.h"
#include "platform/linux/speaker_tone.h"

namespace flightplan::platform {

namespace {

class Silent final : public ToneOutput {
public:
    bool play(const Tone&) override { return false; }
    void finish() override {}
    void silence() noexcept override {}
};

// Plays each tone on the first output that takes it.
class FirstThatPlays final : public ToneOutput {
public:
    explicit FirstThatPlays(std::vector<std::unique_ptr<ToneOutput>> outputs) noexcept
        : outputs_(std::move(outputs)) {}

    bool play(const Tone& tone) override {
        for (auto& output : outputs_) {
            if (output->play(tone)) {
                playing_ = output.get();
                return true;
            }
        }
        playing_ = nullptr;
        return false;
    }

    void finish() override {
        if (playing_ != nullptr) playing_->finish();
    }

    void silence() noexcept override {
        if (playing_ != nullptr) playing_->silence();
    }

private:
    std::vector<std::unique_ptr<ToneOutput>> outputs_;
    ToneOutput* playing_ = nullptr;
};

std::unique_ptr<ToneOutput> makeOne(ToneChoice choice, int terminalFd) {
    switch (choice) {
        case ToneChoice::speaker: return makeSpeakerTone(terminalFd);
        case ToneChoice::audio: return makeAlsaTone();
        case ToneChoice::bell: return makeBellTone(terminalFd);
        default: return nullptr;
    }
}

}  // namespace

std::unique_ptr<ToneOutput> makeToneOutput(ToneChoice choice, Handle terminal) {
    const int terminalFd = descriptorOf(terminal);
    std::vector<std::unique_ptr<ToneOutput>> outputs;
    constexpr ToneChoice autoOrder[] = {ToneChoice::speaker, ToneChoice::audio, ToneChoice::bell};
    if (choice == ToneChoice::automatic) {
        for (const ToneChoice each : autoOrder) {
            if (auto output = makeOne(each, terminalFd)) outputs.push_back(std::move(output));
        }
    } else if (auto output = makeOne(choice, terminalFd)) {
        outputs.push_back(std::move(output));
    }
    if (outputs.empty()) return std::make_unique<Silent>();
    return std::make_unique<FirstThatPlays>(std::move(outputs));
}

Handle toneTerminal() noexcept { return handleOf(displayTerminal().fd); }

}  // namespace flightplan::platform
