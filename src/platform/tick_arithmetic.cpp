#include "platform/tick_arithmetic.h"

#include <algorithm>

namespace tolvar {
namespace {

// 18.2065 ticks a second: 182065 ticks in 10^13 nanoseconds. Whole periods
// and the rest are counted apart, so no product leaves 64 bits.
constexpr std::uint64_t kTicksPerPeriod = 182065;
constexpr std::uint64_t kNanosecondsPerPeriod = 10'000'000'000'000ULL;

}  // namespace

std::uint64_t TickAtNanoseconds(std::uint64_t nanoseconds) {
  return nanoseconds / kNanosecondsPerPeriod * kTicksPerPeriod +
         nanoseconds % kNanosecondsPerPeriod * kTicksPerPeriod / kNanosecondsPerPeriod;
}

std::uint64_t NanosecondsAtTick(std::uint64_t tick) {
  return tick / kTicksPerPeriod * kNanosecondsPerPeriod +
         (tick % kTicksPerPeriod * kNanosecondsPerPeriod + kTicksPerPeriod - 1) / kTicksPerPeriod;
}

std::uint64_t PauseEndTick(std::uint64_t now, std::uint8_t seen, std::uint32_t changes) {
  const std::uint64_t already = static_cast<std::uint8_t>(now & 0xFF) != seen ? 1 : 0;
  return now + changes - std::min<std::uint64_t>(already, changes);
}

}  // namespace tolvar
