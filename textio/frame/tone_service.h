#pragma once
// The beep: one tone of timer divisor 1492 (799.7 Hz) for 247 ms, played in
// the background while the program waits a fixed time, whichever output
// plays it (none included).
#include <chrono>
#include <optional>

#include "platform/clock.h"
#include "platform/pc_timer.h"
#include "platform/tone_output.h"
#include "textio/error_state.h"

namespace flightplan {

// 144 periods of the tone clock (divisor 2048): 247.17 ms.
inline constexpr platform::Tone beepTone{1492, std::chrono::duration_cast<std::chrono::microseconds>(
                                                   platform::timerCounts(144 * 2048))};

// The tone clock starts on the next timer tick and the beep returns eight
// ticks later: 0.44 to 0.49 s. We start the tone at once and always return
// after the average, eight and a half ticks.
inline constexpr std::chrono::nanoseconds beepDuration = platform::systemTick * 17 / 2;

// Whether the beep is switched off: then it neither sounds nor waits.
enum class BeepChoice : bool { sounds, off };

class ToneService {
public:
    ToneService(const platform::ClockCalls& clock, platform::ToneOutput& output,
                BeepChoice choice = BeepChoice::sounds) noexcept
        : clock_(clock), output_(output), choice_(choice) {}

    // Starts the tone and returns beepDuration after the call (at once when
    // the beep is off); then raises a pending error, if any, at `site`.
    void beep(Site site = std::source_location::current());

    // Program start: nothing playing.
    void resetTone() noexcept;

    // Waits while a tone is still playing; throws platform::Interrupted when
    // a signal asked the run to end meanwhile.
    void waitTone();

    // Program end: waits for the tone (cuts it off if a signal ends the run).
    void stopTone() noexcept;

    // A signal ends the run: the tone stops now.
    void silence() noexcept;

    bool playing() noexcept;

private:
    const platform::ClockCalls& clock_;
    platform::ToneOutput& output_;
    BeepChoice choice_;
    std::optional<platform::Instant> toneEnd_;
};

}  // namespace flightplan
