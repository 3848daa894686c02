/*
 * Builds the tone output for a choice. The choosing is left to chosenToneOutput, which is handed
 * makeOne as the way to build a single kind.
 */
#include "platform/tone_output.h"

#include "platform/linux/alsa_tone.h"
#include "platform/linux/bell_tone.h"
#include "platform/linux/descriptor.h"
#include "platform/linux/display_terminal.h"
#include "platform/linux/speaker_tone.h"
#include "platform/tone_chain.h"

namespace flightplan::platform {

namespace {

// Null can also come from a listed choice: the speaker gives it when the terminal is no virtual
// console. Audio does not use the terminal.
std::unique_ptr<ToneOutput> makeOne(ToneChoice choice, Handle terminal) {
    const int terminalFd = descriptorOf(terminal);
    switch (choice) {
    case ToneChoice::speaker:
        return makeSpeakerTone(terminalFd);
    case ToneChoice::audio:
        return makeAlsaTone();
    case ToneChoice::bell:
        return makeBellTone(terminalFd);
    default:
        return nullptr;
    }
}

}  // namespace

std::unique_ptr<ToneOutput> makeToneOutput(ToneChoice choice, Handle terminal) {
    return chosenToneOutput(choice, terminal, makeOne);
}

Handle toneTerminal() noexcept { return handleOf(displayTerminal().fd); }

}  // namespace flightplan::platform
