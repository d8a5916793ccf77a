/*
 * Reads the performance counter as nanoseconds, sleeps until a given reading of it, and fetches
 * the local wall time. Deadlines must come from CounterNanoseconds, since the sleep compares
 * against that same count.
 */
#include "platform/windows/console_clock.h"

#include <windows.h>

namespace tolvar {
namespace {

constexpr std::uint64_t kNanosecondsPerSecond = 1'000'000'000ULL;
constexpr std::uint64_t kNanosecondsPerMillisecond = 1'000'000ULL;

std::uint64_t CounterFrequency() {
  // Asked once and kept: Windows fixes the frequency at boot.
  static const std::uint64_t frequency = [] {
    LARGE_INTEGER value{};
    QueryPerformanceFrequency(&value);
    return static_cast<std::uint64_t>(value.QuadPart);
  }();
  return frequency;
}

}  // namespace

std::uint64_t CounterNanoseconds() {
  LARGE_INTEGER count{};
  QueryPerformanceCounter(&count);
  const auto counts = static_cast<std::uint64_t>(count.QuadPart);
  const std::uint64_t frequency = CounterFrequency();
  // Whole seconds and the rest apart, so no product leaves 64 bits.
  return counts / frequency * kNanosecondsPerSecond +
         counts % frequency * kNanosecondsPerSecond / frequency;
}

void SleepUntilCounterNanoseconds(std::uint64_t deadline) {
  // The clock is read again after each sleep, so an early wake-up only leads to another, shorter
  // one; a deadline already past returns at once.
  for (std::uint64_t now = CounterNanoseconds(); now < deadline; now = CounterNanoseconds()) {
    const std::uint64_t rest = deadline - now;
    // Rounded up: 1.2 ms sleeps 2. Rounding down would turn the last fraction into Sleep(0) and a
    // busy loop.
    Sleep(static_cast<DWORD>((rest + kNanosecondsPerMillisecond - 1) / kNanosecondsPerMillisecond));
  }
}

WallTime LocalWallTime() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  WallTime time;
  time.year = local.wYear;
  time.month = local.wMonth;
  time.day = local.wDay;
  time.hour = local.wHour;
  time.minute = local.wMinute;
  time.second = local.wSecond;
  // 987 milliseconds give 98 hundredths, so the value stays within 0 to 99.
  time.hundredths = local.wMilliseconds / 10;
  return time;
}

}  // namespace tolvar
