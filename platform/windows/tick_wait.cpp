#include "platform/windows/tick_wait.h"

#include <windows.h>

#include "platform/windows/termination.h"

namespace flightplan::platform {

void waitOneTick() noexcept {
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(systemTick).count();
    WaitForSingleObject(terminationEvent(), static_cast<DWORD>(ms));
}

}  // namespace flightplan::platform
