// The PC's tick count on a clock that counts nanoseconds (the real hosts')
// or microseconds (the simulated PC's): 18.2065 ticks a second, and the tick
// a pause sleeps until.
#pragma once

#include <cstdint>

namespace tolvar {

// Whole ticks elapsed at `nanoseconds` of the monotonic clock.
std::uint64_t TickAtNanoseconds(std::uint64_t nanoseconds);
// The first nanosecond at which `tick` has begun.
std::uint64_t NanosecondsAtTick(std::uint64_t tick);
// The same on a clock in microseconds.
std::uint64_t TickAtMicroseconds(std::uint64_t microseconds);
std::uint64_t MicrosecondsAtTick(std::uint64_t tick);

// The tick at which a pause started at tick `now` ends, when it waits for
// `changes` changes of the tick byte since it read `seen`: a change that
// happened since that read counts as the first.
std::uint64_t PauseEndTick(std::uint64_t now, std::uint8_t seen, std::uint32_t changes);

}  // namespace tolvar
