/*
 * Reads the system's monotonic and real-time clocks and turns real-time readings into local date
 * and time fields. Now hands its reading to At, which calls Convert only when the second falls
 * outside the span the last conversion covers. That span is kept in the object without a lock, so
 * threads must not share one unguarded.
 */
#include "platform/posix/posix_clock.h"

#include <cerrno>
#include <ctime>

namespace tolvar {
namespace {

constexpr std::uint64_t kNanosecondsPerSecond = 1'000'000'000ULL;

}  // namespace

std::uint64_t MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * kNanosecondsPerSecond +
         static_cast<std::uint64_t>(now.tv_nsec);
}

void SleepUntilNanoseconds(std::uint64_t deadline) {
  timespec until{};
  until.tv_sec = static_cast<time_t>(deadline / kNanosecondsPerSecond);
  until.tv_nsec = static_cast<long>(deadline % kNanosecondsPerSecond);
  // The deadline is absolute, so a sleep restarted after a signal does not run longer.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

WallTime LocalWallClock::Now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return At(now);
}

namespace {

constexpr int kLastSecondOfMinute = 59;

bool SameMinute(const tm& a, const tm& b) {
  return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday &&
         a.tm_hour == b.tm_hour && a.tm_min == b.tm_min && a.tm_gmtoff == b.tm_gmtoff &&
         a.tm_isdst == b.tm_isdst;
}

}  // namespace

void LocalWallClock::Convert(time_t second) {
  localtime_r(&second, &local_);
  converted_ = second;
  // Covers this second alone until the minute's end is seen to agree.
  holdsUntil_ = second;
  known_ = true;
  // A leap second (60) ends its minute: nothing follows it there.
  if (local_.tm_sec >= kLastSecondOfMinute) return;
  // Converted at 12:30:20, this is 39 seconds on and should read 12:30:59.
  const time_t minuteEnd = second + (kLastSecondOfMinute - local_.tm_sec);
  tm end{};
  localtime_r(&minuteEnd, &end);
  if (end.tm_sec == kLastSecondOfMinute && SameMinute(end, local_)) holdsUntil_ = minuteEnd;
}

WallTime LocalWallClock::At(const timespec& now) {
  // A clock set back before converted_ also forces a new conversion.
  if (!known_ || now.tv_sec < converted_ || now.tv_sec > holdsUntil_) Convert(now.tv_sec);
  const tm& local = local_;
  const int second = local.tm_sec + static_cast<int>(now.tv_sec - converted_);
  WallTime time;
  time.year = local.tm_year + 1900;
  time.month = local.tm_mon + 1;
  time.day = local.tm_mday;
  time.hour = local.tm_hour;
  time.minute = local.tm_min;
  // A leap second reads as the last second of its minute, as DOS would keep it.
  time.second = second > kLastSecondOfMinute ? kLastSecondOfMinute : second;
  // Division truncates: 987,654,321 ns gives 98, never 100.
  time.hundredths = static_cast<int>(now.tv_nsec / 10'000'000);
  return time;
}

}  // namespace tolvar
