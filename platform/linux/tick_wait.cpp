#include "platform/linux/tick_wait.h"

#include <ctime>

namespace flightplan::platform {

void waitOneTick() noexcept {
    constexpr auto seconds = std::chrono::duration_cast<std::chrono::seconds>(systemTick);
    const timespec length{static_cast<time_t>(seconds.count()), static_cast<long>((systemTick - seconds).count())};
    nanosleep(&length, nullptr);  // EINTR: the caller looks at the signal note
}

}  // namespace flightplan::platform
