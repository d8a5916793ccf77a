// Snow-free stores on a colour graphics adapter: a store to its screen
// memory outside the horizontal retrace shows as snow.
#pragma once

#include "platform/platform.h"

namespace tolvar {

// True when the colour status port's retrace bit changes at all; an adapter
// that never shows the signal must not be waited for.
bool RetraceSignalShows(Platform& platform);

// Waits for the start of the next horizontal retrace; bounded, so a signal
// that stops changing cannot hang the program.
void AwaitRetrace(Platform& platform);

}  // namespace tolvar
