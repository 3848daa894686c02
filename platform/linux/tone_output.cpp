#include "platform/tone_output.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/linux/alsa_tone.h"
#include "platform/linux/bell_tone.h"
#include "platform/linux/descriptor.h"
#include "platform/linux/speaker_tone.h"
#include "platform/tone_chain.h"

namespace flightplan::platform {

namespace {

std::unique_ptr<ToneOutput> makeOne(ToneChoice choice, Handle terminal) {
    const int terminalFd = descriptorOf(terminal);
    switch (choice) {
        case ToneChoice::speaker: return makeSpeakerTone(terminalFd);
        case ToneChoice::audio: return makeAlsaTone();
        case ToneChoice::bell: return makeBellTone(terminalFd);
        default: return nullptr;
    }
}

}  // namespace

std::unique_ptr<ToneOutput> makeToneOutput(ToneChoice choice, Handle terminal) {
    return chosenToneOutput(choice, terminal, makeOne);
}

Handle toneTerminal() noexcept {
    if (isatty(STDOUT_FILENO)) return handleOf(STDOUT_FILENO);
    static const int tty = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    return handleOf(tty);
}

}  // namespace flightplan::platform
