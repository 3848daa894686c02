#pragma once
// Where a tone sounds: the PC speaker (where the port reaches it), the sound
// card, the terminal bell, or nowhere. Each output plays one tone at a time
// in the background; the tone service does the timing.
#include <chrono>
#include <cstdint>
#include <memory>

#include "platform/handle.h"
#include "platform/pc_timer.h"

namespace flightplan::platform {

// A tone is named by its divisor of the timer's input clock.
struct Tone {
    std::uint16_t divisor;
    std::chrono::microseconds length;

    double frequencyHz() const noexcept { return static_cast<double>(timerInputHz) / divisor; }
};

// An interface, not a table of calls: each output is an object with a state
// of its own (a device, a player thread, a console handle), several are made
// per run and chained, and the chain owns and ends them.
class ToneOutput {
public:
    virtual ~ToneOutput() = default;
    // Starts the tone and returns at once; false when this output cannot sound.
    virtual bool play(const Tone& tone) = 0;
    // Waits until the tone has stopped sounding.
    virtual void finish() = 0;
    // Cuts the tone off now (the run is ending on a signal).
    virtual void silence() noexcept = 0;
};

// FLIGHTPLAN_TONE: auto (also unset or unknown), speaker, audio, bell, off.
enum class ToneChoice { automatic, speaker, audio, bell, off };

ToneChoice toneChoiceFromValue(const char* value) noexcept;

// The output for a choice. `terminal` is the terminal the console draws on
// (Handle::none: none). Automatic tries the speaker, then the sound card,
// then the bell, at each tone, and plays on the first that works.
std::unique_ptr<ToneOutput> makeToneOutput(ToneChoice choice, Handle terminal);

// The terminal the console draws on, for the speaker and the bell (none: no
// terminal).
Handle toneTerminal() noexcept;

}  // namespace flightplan::platform
