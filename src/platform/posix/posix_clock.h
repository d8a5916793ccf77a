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

// The local wall-clock time. A whole conversion is made once a minute: the
// rest of the minute reads the same but for its seconds, which are counted
// on from the last conversion. That holds unless the zone's offset changes
// within the minute, so the minute's last second is converted too, and only
// when it agrees does the count stand in for conversions (the time zone is
// read once per run, so every conversion of a second converts alike).
class LocalWallClock {
 public:
  WallTime Now();
  // The same for a given reading of the real-time clock.
  WallTime At(const timespec& now);

 private:
  // Converts `second`, and finds how far on in its minute that conversion holds.
  void Convert(time_t second);

  bool known_ = false;
  time_t converted_ = 0;   // the second `local_` holds
  time_t holdsUntil_ = 0;  // the last second that reads as `local_` plus its distance
  tm local_{};
};

}  // namespace tolvar
