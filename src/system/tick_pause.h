// Waits a number of clock ticks; the first ends at the next tick boundary.
#pragma once

#include "platform/platform.h"
#include "runtime/integers.h"

namespace tolvar {

// 0 or less returns at once without reading the clock.
void PauseTicks(Platform& platform, Int32 count);
// The same, but a key (or a byte of redirected input) ends it at once, so
// the key check after it sees the key without delay.
void PauseTicksUntilInput(Platform& platform, Int32 count);

}  // namespace tolvar
