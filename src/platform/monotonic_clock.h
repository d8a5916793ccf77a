// A clock for pacing and for measuring how long something took: it only
// moves forward, whatever is done to the wall clock. Every Platform is one.
#pragma once

#include <cstdint>

namespace tolvar {

class MonotonicClock {
 public:
  virtual ~MonotonicClock() = default;
  // Monotonic microseconds, for pacing; unaffected by wall-clock changes.
  virtual std::uint64_t Microseconds() = 0;
};

}  // namespace tolvar
