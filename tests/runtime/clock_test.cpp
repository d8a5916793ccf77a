/*
 * Checks the date, time and seconds-since-midnight results read from a simulated PC's clock. Each
 * table case sets the wall time on a new TextMachine, so nothing carries over; the last test keeps
 * one machine and moves its clock forward.
 */
#include "runtime/clock.h"

#include <gtest/gtest.h>

#include <string>

#include "text_machine.h"

namespace tolvar {
namespace {

TEST(DateText, MonthDayYearWithLeadingZeros) {
  struct Case {
    WallTime time;
    std::string text;
  };
  const Case cases[] = {
      {{1991, 3, 7, 12, 0, 0, 0}, "03-07-1991"},
      {{2026, 12, 22, 0, 0, 0, 0}, "12-22-2026"},
      {{2000, 1, 31, 23, 59, 59, 99}, "01-31-2000"},
  };
  for (const Case& c : cases) {
    TextMachine m;
    m.pc.SetWallTime(c.time);
    EXPECT_EQ(DateText(m.pc, m.strings).Bytes(), c.text);
  }
}

// Fifty hundredths or more carry upwards, so 12:34:59.50 gives 12:35:00. The carry stops at the
// hours: 23:59:59.60 gives 24:00:00, not 00:00:00.
TEST(TimeText, RoundsToTheNearestSecondWithoutWrappingTheHours) {
  struct Case {
    int hour, minute, second, hundredths;
    std::string text;
  };
  const Case cases[] = {
      {9, 5, 3, 0, "09:05:03"},     {9, 5, 3, 49, "09:05:03"},    {9, 5, 3, 50, "09:05:04"},
      {12, 34, 59, 50, "12:35:00"}, {10, 59, 59, 50, "11:00:00"}, {23, 59, 59, 49, "23:59:59"},
      {23, 59, 59, 60, "24:00:00"}, {0, 0, 0, 0, "00:00:00"},
  };
  for (const Case& c : cases) {
    TextMachine m;
    m.pc.SetWallTime({2026, 6, 1, c.hour, c.minute, c.second, c.hundredths});
    EXPECT_EQ(TimeText(m.pc, m.strings).Bytes(), c.text) << c.text;
  }
}

// The expected value for 1:02:03.04 is 3600 + 120 + 3 + 0.04 = 3723.04. The comparison is exact,
// so a result one single-precision step away fails.
TEST(SecondsSinceMidnight, CountsHundredthsAndStoresThemInSinglePrecision) {
  struct Case {
    int hour, minute, second, hundredths;
    float seconds;
  };
  const Case cases[] = {
      {12, 0, 0, 50, 43200.5f}, {0, 0, 0, 0, 0.0f},          {0, 0, 0, 1, 0.01f},
      {1, 2, 3, 4, 3723.04f},   {23, 59, 59, 99, 86399.99f},  // single precision: 86399.9921875
  };
  for (const Case& c : cases) {
    TextMachine m;
    m.pc.SetWallTime({2026, 6, 1, c.hour, c.minute, c.second, c.hundredths});
    EXPECT_EQ(SecondsSinceMidnight(m.pc), c.seconds);
  }
}

TEST(SecondsSinceMidnight, FollowsTheClockPastMidnight) {
  TextMachine m;
  m.pc.SetWallTime({2026, 6, 1, 23, 59, 59, 90});
  EXPECT_EQ(SecondsSinceMidnight(m.pc), 86399.9f);
  // 23:59:59.90 plus 0.20 seconds is 0.10 seconds into the next day, so the count starts again
  // from zero.
  m.pc.Advance(200'000);  // a fifth of a second
  EXPECT_EQ(SecondsSinceMidnight(m.pc), 0.1f);
}

}  // namespace
}  // namespace tolvar
