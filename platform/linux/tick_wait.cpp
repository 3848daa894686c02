#include "platform/linux/tick_wait.h"

#include <ctime>

#include <poll.h>

namespace flightplan::platform {

namespace {

timespec oneTick() noexcept {
    constexpr auto seconds = std::chrono::duration_cast<std::chrono::seconds>(systemTick);
    return {static_cast<time_t>(seconds.count()), static_cast<long>((systemTick - seconds).count())};
}

}  // namespace

void waitOneTick() noexcept {
    const timespec length = oneTick();
    nanosleep(&length, nullptr);  // EINTR: the caller looks at the signal note
}

void waitOneTickOrWritable(int handle) noexcept {
    pollfd watch{handle, POLLOUT, 0};
    const timespec length = oneTick();
    ::ppoll(&watch, 1, &length, nullptr);  // EINTR: as above
}

}  // namespace flightplan::platform
