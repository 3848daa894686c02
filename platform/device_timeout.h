#pragma once
// How long a device, a FIFO or a print command may take no bytes (or find no
// reader) before it has timed out: 182 ticks of the PC timer, about 10 s, as
// the printer service allows.
namespace flightplan::platform {

inline constexpr unsigned deviceTimeoutTicks = 182;

}  // namespace flightplan::platform
