// The Windows clocks: the performance counter, which no change of the wall
// clock moves, as the monotonic clock the tick count follows; a pause as one
// wait; the wall clock from the local time.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace tolvar {

std::uint64_t CounterNanoseconds();
// Waits until the performance counter reads `deadline`, in one wait unless
// the system's timer wakes it a moment early.
void SleepUntilCounterNanoseconds(std::uint64_t deadline);
WallTime LocalWallTime();

}  // namespace tolvar
