// The local wall clock converts once a minute and counts the seconds on:
// every reading must still give what a conversion of its own would give,
// whatever order the readings come in and wherever the zone's offset changes.
#include "platform/posix/posix_clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "support/temporary_directory.h"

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

// The first leap second there was, 1972-06-30 23:59:60 UTC, as a clock that
// counts leap seconds numbers it; and a zone file of UTC that has it, in
// the oldest form of the format, made here so that no installed zone is
// needed: one type (UTC), no transitions, one leap second.
constexpr time_t kLeapSecond = 78796800;

std::string BigEndian32(std::uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
          static_cast<char>(value >> 8), static_cast<char>(value)};
}

std::string ZoneFileWithALeapSecond() {
  std::string file = "TZif";
  file += std::string(16, '\0');  // version 1, then 15 bytes kept for later
  // counts: UT/local flags, standard/wall flags, leap seconds, transitions,
  // types, bytes of abbreviations
  for (const std::uint32_t count : {0u, 0u, 1u, 0u, 1u, 4u}) file += BigEndian32(count);
  file += BigEndian32(0) + std::string("\0\0", 2);  // the type: offset 0, not summer time, "UTC"
  file += std::string("UTC\0", 4);
  file += BigEndian32(kLeapSecond) + BigEndian32(1);  // one second more from here on
  return file;
}

// The host's clock may read second 60; the PC's never does. The leap second
// reads as the minute's last second, with its own hundredths, the seconds
// around it as they are, whether the clock converts the second or counts
// on to it.
TEST(LocalWallClock, ALeapSecondReadsAsTheLastSecondOfItsMinute) {
  const testing::TemporaryDirectory directory("tolvar-zone");
  ASSERT_FALSE(directory.Path().empty());
  directory.Write("leap", ZoneFileWithALeapSecond());
  const std::string path = directory.Path() + "/leap";
  const ZoneSetting zone(path.c_str());
  tm converted{};
  localtime_r(&kLeapSecond, &converted);
  ASSERT_EQ(converted.tm_sec, 60) << "the zone file is not read as having a leap second";

  struct Reading {
    timespec at;
    int day, hour, minute, second, hundredths;
  };
  const Reading readings[] = {
      {{kLeapSecond - 30, 0}, 30, 23, 59, 30, 0},            // converted; the rest counted on
      {{kLeapSecond - 1, 990'000'000}, 30, 23, 59, 59, 99},  // the minute's 59th second
      {{kLeapSecond, 0}, 30, 23, 59, 59, 0},                 // its 60th
      {{kLeapSecond, 700'000'000}, 30, 23, 59, 59, 70},
      {{kLeapSecond + 1, 0}, 1, 0, 0, 0, 0},             // the next day's first
      {{kLeapSecond, 400'000'000}, 30, 23, 59, 59, 40},  // converted on its own
  };
  LocalWallClock clock;
  for (const Reading& r : readings) {
    SCOPED_TRACE(r.at.tv_sec - kLeapSecond);
    const WallTime got = clock.At(r.at);
    EXPECT_EQ(got.year, 1972);
    EXPECT_EQ(got.month, r.day == 30 ? 6 : 7);
    EXPECT_EQ(got.day, r.day);
    EXPECT_EQ(got.hour, r.hour);
    EXPECT_EQ(got.minute, r.minute);
    EXPECT_EQ(got.second, r.second);
    EXPECT_EQ(got.hundredths, r.hundredths);
  }
}

}  // namespace
}  // namespace tolvar
