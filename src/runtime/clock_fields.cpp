// The fields of a date or a time, each padded with zeros. The clock's own
// values take the short way; anything else (a year past 9999, a negative
// field) goes through snprintf, which writes it as it always did.
#include "runtime/clock_fields.h"

#include <cstdio>

namespace tolvar {
namespace {

bool FitsWidth(int value, int width) { return value >= 0 && value < (width == 4 ? 10000 : 100); }

char* PutPadded(char* out, int value, int width) {
  if (width == 4) {
    *out++ = static_cast<char>('0' + value / 1000);
    *out++ = static_cast<char>('0' + value / 100 % 10);
  }
  *out++ = static_cast<char>('0' + value / 10 % 10);
  *out++ = static_cast<char>('0' + value % 10);
  return out;
}

ClockFields PrintedFields(int first, char separator, int second, int third, int lastWidth) {
  ClockFields fields;
  char* out = fields.bytes.data();
  const std::size_t room = fields.bytes.size();
  const int length = lastWidth == 4 ? std::snprintf(out, room, "%02d%c%02d%c%04d", first, separator,
                                                    second, separator, third)
                                    : std::snprintf(out, room, "%02d%c%02d%c%02d", first, separator,
                                                    second, separator, third);
  fields.length = length > 0 ? static_cast<std::size_t>(length) : 0;
  return fields;
}

}  // namespace

ClockFields FormatClockFields(int first, char separator, int second, int third, int lastWidth) {
  if (!FitsWidth(first, 2) || !FitsWidth(second, 2) || !FitsWidth(third, lastWidth)) {
    return PrintedFields(first, separator, second, third, lastWidth);
  }
  ClockFields fields;
  char* out = fields.bytes.data();
  out = PutPadded(out, first, 2);
  *out++ = separator;
  out = PutPadded(out, second, 2);
  *out++ = separator;
  out = PutPadded(out, third, lastWidth);
  fields.length = static_cast<std::size_t>(out - fields.bytes.data());
  return fields;
}

}  // namespace tolvar
