// The date and the time of day, read from the platform's local wall clock.
#include "runtime/clock.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace tolvar {
namespace {

// Three numbers in a fixed-width format. The buffer holds three fields of
// any int value, so even a clock gone wrong is never cut.
Text ThreeFields(StringSpace& space, const void* where, const char* format, int a, int b, int c) {
  char buffer[48];
  const int length = std::snprintf(buffer, sizeof buffer, format, a, b, c);
  return Text(space, std::string_view(buffer, length > 0 ? static_cast<std::size_t>(length) : 0),
              where);
}

}  // namespace

Text DateText(Platform& platform, StringSpace& space) {
  const WallTime now = platform.LocalTime();
  return ThreeFields(space, TOLVAR_CALLER(), "%02d-%02d-%04d", now.month, now.day, now.year);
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
  return ThreeFields(space, TOLVAR_CALLER(), "%02d:%02d:%02d", hour, minute, second);
}

float SecondsSinceMidnight(Platform& platform) {
  const WallTime now = platform.LocalTime();
  const std::int64_t hundredths =
      ((static_cast<std::int64_t>(now.hour) * 60 + now.minute) * 60 + now.second) * 100 +
      now.hundredths;
  return static_cast<float>(static_cast<long double>(hundredths) / 100.0L);
}

}  // namespace tolvar
