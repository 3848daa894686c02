/*
 * Times a tick by the timeout of an event wait.
 */
#include "platform/windows/tick_wait.h"

#include <windows.h>

#include "platform/windows/termination.h"

namespace flightplan::platform {

// The wait leaves the manual-reset event set, so later calls don't sleep until clearTermination.
void waitOneTick() noexcept { WaitForSingleObject(terminationEvent(), static_cast<DWORD>(systemTickMs.count())); }

}  // namespace flightplan::platform
