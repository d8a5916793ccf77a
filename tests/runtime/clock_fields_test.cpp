/*
 * Checks FormatClockFields, which joins three numbers with a separator into time or date text. One
 * test compares it with snprintf over a grid of edge values. The other compares it with texts
 * written out in full, which do not depend on the format strings in Printed.
 */
#include "runtime/clock_fields.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

namespace tolvar {
namespace {

// What printf writes for the same fields: the short way must match it byte
// for byte, on both sides of every edge of the range it takes.
std::string Printed(int first, char separator, int second, int third, int lastWidth) {
  // The longest result is three ints of 11 characters and two separators, 35 in all, so snprintf
  // never cuts it and its return value is the true length.
  std::array<char, 64> buffer{};
  const int length = lastWidth == 4
                         ? std::snprintf(buffer.data(), buffer.size(), "%02d%c%02d%c%04d", first,
                                         separator, second, separator, third)
                         : std::snprintf(buffer.data(), buffer.size(), "%02d%c%02d%c%02d", first,
                                         separator, second, separator, third);
  return std::string(buffer.data(), static_cast<std::size_t>(length));
}

TEST(FormatClockFields, WritesWhatPrintfWritesForEveryField) {
  // The width counts the minus sign, so two places hold -9 to 99 and four hold -999 to 9999; the
  // values stand on both sides of those edges.
  const int twoDigitFields[] = {-100, -10, -9, -1, 0, 1, 9, 10, 59, 60, 99, 100, 999, 12345};
  const int years[] = {-1000, -999, -1, 0, 7, 99, 100, 999, 1000, 1980, 9999, 10000, 2147483647};
  for (const int a : twoDigitFields) {
    for (const int b : twoDigitFields) {
      for (const int c : twoDigitFields) {
        EXPECT_EQ(FormatClockFields(a, ':', b, c, 2).View(), Printed(a, ':', b, c, 2))
            << a << ' ' << b << ' ' << c;
      }
      for (const int year : years) {
        EXPECT_EQ(FormatClockFields(a, '-', b, year, 4).View(), Printed(a, '-', b, year, 4))
            << a << ' ' << b << ' ' << year;
      }
    }
  }
}

// Fields are neither checked nor wrapped: hour 24 stays 24, and a year of -1 gives "-001" after
// its own separator.
TEST(FormatClockFields, TheClocksOwnValues) {
  struct Case {
    int first, second, third, lastWidth;
    char separator;
    std::string text;
  };
  const Case cases[] = {
      {0, 0, 0, 2, ':', "00:00:00"},
      {23, 59, 59, 2, ':', "23:59:59"},
      {24, 0, 0, 2, ':', "24:00:00"},
      {1, 2, 3, 2, ':', "01:02:03"},
      {12, 31, 1999, 4, '-', "12-31-1999"},
      {1, 1, 2000, 4, '-', "01-01-2000"},
      {2, 29, 2024, 4, '-', "02-29-2024"},
      {3, 7, 1991, 4, '-', "03-07-1991"},
      {1, 1, 10000, 4, '-', "01-01-10000"},
      {6, 5, 987, 4, '-', "06-05-0987"},
      {-1, 1, 1, 2, ':', "-1:01:01"},
      {1, 1, -1, 4, '-', "01-01--001"},
      {2147483647, -2147483647 - 1, 2147483647, 4, '-', "2147483647--2147483648-2147483647"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatClockFields(c.first, c.separator, c.second, c.third, c.lastWidth).View(),
              c.text);
  }
}

}  // namespace
}  // namespace tolvar
