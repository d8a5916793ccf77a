// Waits a number of clock ticks; the first ends at the next tick boundary.
#pragma once

#include "platform/platform.h"
#include "runtime/integers.h"

namespace tolvar {

// 0 or less returns at once without reading the clock.
void PauseTicks(Platform& platform, Int32 count);

}  // namespace tolvar
