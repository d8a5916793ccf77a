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
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

WallTime LocalWallClock::Now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return At(now);
}

WallTime LocalWallClock::At(const timespec& now) {
  if (!known_ || second_ != now.tv_sec) {
    localtime_r(&now.tv_sec, &local_);
    second_ = now.tv_sec;
    known_ = true;
  }
  const tm& local = local_;
  WallTime time;
  time.year = local.tm_year + 1900;
  time.month = local.tm_mon + 1;
  time.day = local.tm_mday;
  time.hour = local.tm_hour;
  time.minute = local.tm_min;
  // A leap second reads as the last second of its minute, as DOS would keep it.
  time.second = local.tm_sec > 59 ? 59 : local.tm_sec;
  time.hundredths = static_cast<int>(now.tv_nsec / 10'000'000);
  return time;
}

}  // namespace tolvar
