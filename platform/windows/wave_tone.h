#pragma once
// A square wave on the sound device through waveOut, from winmm.dll loaded at
// run time (so the programs import nothing beyond KERNEL32 and msvcrt), as a
// table of calls so a test can stand in for the device.
#include <memory>

#include <windows.h>
#include <mmsystem.h>

#include "platform/tone_output.h"

namespace flightplan::platform {

struct WaveCalls {
    MMRESULT(WINAPI *open)(HWAVEOUT *, UINT, const WAVEFORMATEX *, DWORD_PTR, DWORD_PTR, DWORD);
    MMRESULT(WINAPI *prepare)(HWAVEOUT, WAVEHDR *, UINT);
    MMRESULT(WINAPI *write)(HWAVEOUT, WAVEHDR *, UINT);
    MMRESULT(WINAPI *unprepare)(HWAVEOUT, WAVEHDR *, UINT);
    MMRESULT(WINAPI *reset)(HWAVEOUT);
    MMRESULT(WINAPI *close)(HWAVEOUT);
};

// Null where winmm.dll or one of its calls is missing.
const WaveCalls *systemWaveCalls() noexcept;

// Null when calls is null. The device is opened at each tone.
std::unique_ptr<ToneOutput> makeWaveTone(const WaveCalls *calls);

}  // namespace flightplan::platform
