// The local wall clock converts once a minute and counts the seconds on:
// every reading must still give what a conversion of its own would give,
// whatever order the readings come in and wherever the zone's offset changes.
#include "platform/posix/posix_clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace tolvar {
namespace {

// A zone given by rule, so no zone file is needed: Central European time,
// summer time from the last Sunday of March at 01:00 UTC.
constexpr const char* kZone = "CET-1CEST,M3.5.0,M10.5.0/3";
constexpr time_t kSummerTimeStarts = 1774746000;  // 2026-03-29 01:00:00 UTC
// The same zone with its summer time starting half a minute later, in the
// middle of a minute of the clock.
constexpr const char* kZoneChangingMidMinute = "CET-1CEST,M3.5.0/2:00:30,M10.5.0/3";

class ZoneSetting {
 public:
  explicit ZoneSetting(const char* zone) {
    if (const char* old = std::getenv("TZ")) saved_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ZoneSetting() {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  ZoneSetting(const ZoneSetting&) = delete;
  ZoneSetting& operator=(const ZoneSetting&) = delete;

 private:
  std::optional<std::string> saved_;
};

WallTime Converted(const timespec& at) {
  tm local{};
  localtime_r(&at.tv_sec, &local);
  WallTime time;
  time.year = local.tm_year + 1900;
  time.month = local.tm_mon + 1;
  time.day = local.tm_mday;
  time.hour = local.tm_hour;
  time.minute = local.tm_min;
  time.second = local.tm_sec;
  time.hundredths = static_cast<int>(at.tv_nsec / 10'000'000);
  return time;
}

// One clock reads them all, in this order.
void ExpectOwnConversions(const std::vector<timespec>& readings) {
  LocalWallClock clock;
  for (const timespec& reading : readings) {
    SCOPED_TRACE(reading.tv_sec);
    const WallTime got = clock.At(reading);
    const WallTime want = Converted(reading);
    EXPECT_EQ(got.year, want.year);
    EXPECT_EQ(got.month, want.month);
    EXPECT_EQ(got.day, want.day);
    EXPECT_EQ(got.hour, want.hour);
    EXPECT_EQ(got.minute, want.minute);
    EXPECT_EQ(got.second, want.second);
    EXPECT_EQ(got.hundredths, want.hundredths);
  }
}

TEST(LocalWallClock, EveryReadingGivesItsOwnConversionInAnyOrder) {
  const ZoneSetting zone(kZone);
  ExpectOwnConversions({
      {kSummerTimeStarts - 2, 990'000'000},
      {kSummerTimeStarts - 2, 5'000'000},  // the same second again, fewer hundredths
      {kSummerTimeStarts - 1, 999'999'999},
      {kSummerTimeStarts, 0},  // 01:59:59 is followed by 03:00:00
      {kSummerTimeStarts, 500'000'000},
      {kSummerTimeStarts - 1, 0},  // the clock set back a second
      {kSummerTimeStarts + 86'400, 120'000'000},
      {0, 0},
  });
}

// Within one minute of a zone that does not change, the seconds are counted
// on from one conversion: up to the minute's last second, and not past it.
TEST(LocalWallClock, SecondsAreCountedOnToTheMinutesEndAndThenConvertedAgain) {
  const ZoneSetting zone(kZone);
  const time_t minute = kSummerTimeStarts + 3600;  // 04:00:00 local
  ExpectOwnConversions({
      {minute + 1, 0},
      {minute + 2, 0},
      {minute + 58, 0},
      {minute + 59, 999'999'999},
      {minute + 60, 0},
      {minute + 61, 0},
      {minute + 30, 0},  // back into a minute already left
      {minute + 119, 0},
      {minute + 120, 0},
  });
}

// Converted at 01:00:10 UTC, a minute whose last second read alike would be
// counted on: the change of offset at 01:00:30 must still be seen, and
// every second after it read from the new offset.
TEST(LocalWallClock, AChangeOfOffsetWithinAMinuteIsSeenAtItsSecond) {
  const ZoneSetting zone(kZoneChangingMidMinute);
  ExpectOwnConversions({
      {kSummerTimeStarts + 10, 0},
      {kSummerTimeStarts + 29, 0},
      {kSummerTimeStarts + 30, 0},
      {kSummerTimeStarts + 45, 0},
      {kSummerTimeStarts + 59, 0},
      {kSummerTimeStarts + 60, 0},
  });
  LocalWallClock clock;
  EXPECT_EQ(clock.At({kSummerTimeStarts + 10, 0}).hour, 2);
  EXPECT_EQ(clock.At({kSummerTimeStarts + 29, 0}).hour, 2);
  EXPECT_EQ(clock.At({kSummerTimeStarts + 30, 0}).hour, 3);
}

TEST(LocalWallClock, TheSecondBeforeAndAtTheChangeReadAsTheZoneSays) {
  const ZoneSetting zone(kZone);
  LocalWallClock clock;
  const WallTime before = clock.At({kSummerTimeStarts - 1, 0});
  const WallTime after = clock.At({kSummerTimeStarts, 0});
  EXPECT_EQ(before.hour, 1);
  EXPECT_EQ(before.minute, 59);
  EXPECT_EQ(before.second, 59);
  EXPECT_EQ(after.hour, 3);
  EXPECT_EQ(after.minute, 0);
  EXPECT_EQ(after.second, 0);
}

}  // namespace
}  // namespace tolvar
