// The date and the time of day, read from the platform's local wall clock.
#include "runtime/clock.h"

#include <cstdint>

#include "runtime/clock_fields.h"

namespace tolvar {
namespace {

Text ThreeFields(StringSpace& space, const void* where, int a, char separator, int b, int c,
                 int lastWidth) {
  return Text(space, FormatClockFields(a, separator, b, c, lastWidth).View(), where);
}

}  // namespace

Text DateText(Platform& platform, StringSpace& space) {
  const WallTime now = platform.LocalTime();
  return ThreeFields(space, TOLVAR_CALLER(), now.month, '-', now.day, now.year, 4);
}

// Rounded to the nearest second with the carries made by hand: the hours are
// never wrapped, so the last half second of the day reads 24:00:00.
Text TimeText(Platform& platform, StringSpace& space) {
  const WallTime now = platform.LocalTime();
  int hour = now.hour;
  int minute = now.minute;
  int second = now.second + (now.hundredths >= 50 ? 1 : 0);
  if (second == 60) {
    second = 0;
    ++minute;
  }
  if (minute == 60) {
    minute = 0;
    ++hour;
  }
  return ThreeFields(space, TOLVAR_CALLER(), hour, ':', minute, second, 2);
}

float SecondsSinceMidnight(Platform& platform) {
  const WallTime now = platform.LocalTime();
  const std::int64_t hundredths =
      ((static_cast<std::int64_t>(now.hour) * 60 + now.minute) * 60 + now.second) * 100 +
      now.hundredths;
  return static_cast<float>(static_cast<long double>(hundredths) / 100.0L);
}

}  // namespace tolvar
