/*
 * Keeps track of one tone at a time: toneEnd_ holds the moment a started tone is due to end, and
 * is empty when none is left to wait for or stop.
 */
#include "textio/frame/tone_service.h"

#include "platform/signals.h"

namespace flightplan {

void ToneService::beep(Site site) {
    if (choice_ == BeepChoice::sounds) {
        const platform::Instant call = clock_.now();
        waitTone();
        if (output_.play(beepTone)) toneEnd_ = call + beepTone.length;
        clock_.sleepUntil(call + beepDuration);
    }
    platform::throwIfInterrupted();
    checkPendingError(site);
}

void ToneService::resetTone() noexcept { toneEnd_.reset(); }

bool ToneService::playing() noexcept {
    if (toneEnd_ && clock_.now() >= *toneEnd_) {
        output_.finish();
        toneEnd_.reset();
    }
    return toneEnd_.has_value();
}

void ToneService::waitTone() {
    if (!toneEnd_) return;
    // Either check throws with toneEnd_ still set, so that silence, called when a signal ends the
    // run, still cuts the tone.
    platform::throwIfInterrupted();
    clock_.sleepUntil(*toneEnd_);
    platform::throwIfInterrupted();
    output_.finish();
    toneEnd_.reset();
}

void ToneService::stopTone() noexcept {
    if (!toneEnd_) return;
    if (platform::pendingTermination() == 0) clock_.sleepUntil(*toneEnd_);
    // Asked again because the signal may have come during the sleep.
    if (platform::pendingTermination() != 0) {
        output_.silence();
    } else {
        output_.finish();
    }
    toneEnd_.reset();
}

void ToneService::silence() noexcept {
    if (!toneEnd_) return;
    output_.silence();
    toneEnd_.reset();
}

}  // namespace flightplan
