// The host's clocks in the PC's terms: a tick count that advances 18.2065
// times a second from the monotonic clock, sleeps to absolute times, and the
// local wall-clock time with hundredths.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "platform/tick_arithmetic.h"

namespace tolvar {

std::uint64_t MonotonicNanoseconds();
// Sleeps until the monotonic clock reads `deadline`; signals do not cut it short.
void SleepUntilNanoseconds(std::uint64_t deadline);

WallTime LocalWallTime();

}  // namespace tolvar
