// The date and the time of day, as texts and as seconds since midnight.
#pragma once

#include "platform/platform.h"
#include "runtime/text.h"

namespace tolvar {

// MM-DD-YYYY.
Text DateText(Platform& platform, StringSpace& space);
// HH:MM:SS, rounded to the nearest second; the hours do not wrap (24:00:00).
Text TimeText(Platform& platform, StringSpace& space);
// From hundredths, with 64-bit precision, stored in single precision.
float SecondsSinceMidnight(Platform& platform);

}  // namespace tolvar
