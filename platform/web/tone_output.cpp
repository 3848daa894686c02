#include "platform/tone_output.h"

#include "platform/tone_chain.h"

#include "platform/web/page_bridge.h"
#include "platform/web/page_handles.h"

namespace flightplan::platform {

namespace {

// The page's audio: a square wave; the tone service does the timing.
class PageTone final : public ToneOutput {
public:
    bool play(const Tone& tone) override {
        const double lengthMs = std::chrono::duration<double, std::milli>(tone.length).count();
        return page::playTone(tone.frequencyHz(), lengthMs);
    }
    void finish() override {}
    void silence() noexcept override { page::silenceTone(); }
};

// The page has its audio and nothing else that sounds.
std::unique_ptr<ToneOutput> makeOne(ToneChoice choice, Handle) {
    if (choice == ToneChoice::audio) return std::make_unique<PageTone>();
    return nullptr;
}

}  // namespace

std::unique_ptr<ToneOutput> makeToneOutput(ToneChoice choice, Handle terminal) {
    return chosenToneOutput(choice, terminal, makeOne);
}

// The page's screen is the one terminal there is.
Handle toneTerminal() noexcept { return pageScreen; }

}  // namespace flightplan::platform
