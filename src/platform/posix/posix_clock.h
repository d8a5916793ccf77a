// The host's clocks in the PC's terms: a tick count that advances 18.2065
// times a second from the monotonic clock, sleeps to absolute times, and the
// local wall-clock time with hundredths.
#pragma once

#include <cstdint>
#include <ctime>

#include "platform/platform.h"
#include "platform/tick_arithmetic.h"

namespace tolvar {

std::uint64_t MonotonicNanoseconds();
// Sleeps until the monotonic clock reads `deadline`; signals do not cut it short.
void SleepUntilNanoseconds(std::uint64_t deadline);

// The local wall-clock time. The conversion of the last whole second read
// is kept: a test reads the clock twice within one second (the date, then
// the time), and every reading of that second converts alike, since the
// time zone is read once per run.
class LocalWallClock {
 public:
  WallTime Now();
  // The same for a given reading of the real-time clock.
  WallTime At(const timespec& now);

 private:
  bool known_ = false;
  time_t second_ = 0;
  tm local_{};
};

}  // namespace tolvar
