#include "platform/tone_chain.h"

#include <utility>
#include <vector>

namespace flightplan::platform {

namespace {

class Silent final : public ToneOutput {
public:
    bool play(const Tone&) override { return false; }
    void finish() override {}
    void silence() noexcept override {}
};

class FirstThatPlays final : public ToneOutput {
public:
    explicit FirstThatPlays(std::vector<std::unique_ptr<ToneOutput>> outputs) noexcept : outputs_(std::move(outputs)) {}

    // The search starts at the front for each tone, so an output that refused one tone is asked
    // again at the next.
    bool play(const Tone& tone) override {
        for (auto& output : outputs_) {
            if (output->play(tone)) {
                playing_ = output.get();
                return true;
            }
        }
        // Otherwise finish and silence would go to the output that played an earlier tone.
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
    // Points into outputs_, which owns the object; the list does not change after construction, so
    // the pointer stays valid.
    ToneOutput* playing_ = nullptr;
};

}  // namespace

std::unique_ptr<ToneOutput> chosenToneOutput(ToneChoice choice, Handle terminal, ToneMaker makeOne) {
    std::vector<std::unique_ptr<ToneOutput>> outputs;
    constexpr ToneChoice autoOrder[] = {ToneChoice::speaker, ToneChoice::audio, ToneChoice::bell};
    if (choice == ToneChoice::automatic) {
        for (const ToneChoice each : autoOrder) {
            // An output the port lacks comes back null and is left out, which keeps null entries
            // from play.
            if (auto output = makeOne(each, terminal)) outputs.push_back(std::move(output));
        }
    } else if (auto output = makeOne(choice, terminal)) {
        outputs.push_back(std::move(output));
    }
    if (outputs.empty()) return std::make_unique<Silent>();
    return std::make_unique<FirstThatPlays>(std::move(outputs));
}

}  // namespace flightplan::platform
