// The local wall clock converts each whole second once: every reading must
// still give what a conversion of its own would give, whatever order the
// readings come in and across a change of the zone's offset.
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

TEST(LocalWallClock, EveryReadingGivesItsOwnConversionInAnyOrder) {
  const ZoneSetting zone(kZone);
  const std::vector<timespec> readings = {
      {kSummerTimeStarts - 2, 990'000'000},
      {kSummerTimeStarts - 2, 5'000'000},  // the same second again, fewer hundredths
      {kSummerTimeStarts - 1, 999'999'999},
      {kSummerTimeStarts, 0},  // 01:59:59 is followed by 03:00:00
      {kSummerTimeStarts, 500'000'000},
      {kSummerTimeStarts - 1, 0},  // the clock set back a second
      {kSummerTimeStarts + 86'400, 120'000'000},
      {0, 0},
  };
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
