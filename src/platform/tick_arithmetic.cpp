/*
 * Converts between clock readings and tick numbers in whole-number arithmetic. One helper rounds
 * down to the tick in progress, the other up to a tick's first unit, so a tick turned into time
 * and back stays the same; the public functions only choose the clock's unit.
 */
#include "platform/tick_arithmetic.h"

#include <algorithm>

namespace tolvar {
namespace {

// 18.2065 ticks a second: 182065 ticks in 10^4 seconds. Whole periods and
// the rest are counted apart, so no product leaves 64 bits.
constexpr std::uint64_t kTicksPerPeriod = 182065;
constexpr std::uint64_t kNanosecondsPerPeriod = 10'000'000'000'000ULL;
constexpr std::uint64_t kMicrosecondsPerPeriod = kNanosecondsPerPeriod / 1000;

std::uint64_t TickAt(std::uint64_t time, std::uint64_t unitsPerPeriod) {
  return time / unitsPerPeriod * kTicksPerPeriod +
         time % unitsPerPeriod * kTicksPerPeriod / unitsPerPeriod;
}

// Rounded up: tick 1 begins 54925438.7 nanoseconds in, so the answer is 54925439; one less would
// still lie in tick 0.
std::uint64_t StartOfTick(std::uint64_t tick, std::uint64_t unitsPerPeriod) {
  return tick / kTicksPerPeriod * unitsPerPeriod +
         (tick % kTicksPerPeriod * unitsPerPeriod + kTicksPerPeriod - 1) / kTicksPerPeriod;
}

}  // namespace

std::uint64_t TickAtNanoseconds(std::uint64_t nanoseconds) {
  return TickAt(nanoseconds, kNanosecondsPerPeriod);
}

std::uint64_t NanosecondsAtTick(std::uint64_t tick) {
  return StartOfTick(tick, kNanosecondsPerPeriod);
}

std::uint64_t TickAtMicroseconds(std::uint64_t microseconds) {
  return TickAt(microseconds, kMicrosecondsPerPeriod);
}

std::uint64_t MicrosecondsAtTick(std::uint64_t tick) {
  return StartOfTick(tick, kMicrosecondsPerPeriod);
}

std::uint64_t PauseEndTick(std::uint64_t now, std::uint8_t seen, std::uint32_t changes) {
  const std::uint64_t already = static_cast<std::uint8_t>(now & 0xFF) != seen ? 1 : 0;
  // With now 0x105, seen 0x04 and one change the result is 0x105, no wait at all. The minimum
  // keeps zero changes from giving a tick before now.
  return now + changes - std::min<std::uint64_t>(already, changes);
}

}  // namespace tolvar
