// The host's clocks in the PC's terms: a tick count that advances 18.2065
// times a second from the monotonic clock, sleeps to absolute times, and the
// local wall-clock time with hundredths.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace tolvar {

// Whole ticks elapsed at `nanoseconds` of the monotonic clock.
std::uint64_t TickAtNanoseconds(std::uint64_t nanoseconds);
// The first nanosecond at which `tick` has begun.
std::uint64_t NanosecondsAtTick(std::uint64_t tick);

std::uint64_t MonotonicNanoseconds();
// Sleeps until the monotonic clock reads `deadline`; signals do not cut it short.
void SleepUntilNanoseconds(std::uint64_t deadline);

WallTime LocalWallTime();

}  // namespace tolvar
