/*
 * Checks the conversion between monotonic nanoseconds and ticks in both directions, at a rate of
 * 18.2065 ticks a second. Partial ticks are dropped: ten seconds make 182.065 ticks, read as 182.
 */
#include "platform/posix/host_clock.h"

#include <gtest/gtest.h>

namespace tolvar {
namespace {

constexpr std::uint64_t kSecond = 1'000'000'000ULL;

TEST(HostTicks, AdvanceEighteenPointTwoTimesASecond) {
  EXPECT_EQ(TickAtNanoseconds(0), 0u);
  EXPECT_EQ(TickAtNanoseconds(10 * kSecond), 182u);
  EXPECT_EQ(TickAtNanoseconds(10'000 * kSecond), 182'065u);
}

TEST(HostTicks, BoundaryIsTheFirstNanosecondOfItsTick) {
  // Tick 0 is left out because tick - 1 would wrap around in unsigned arithmetic.
  for (std::uint64_t tick : {1ULL, 17ULL, 18ULL, 182'065ULL, 182'066ULL, 123'456'789ULL}) {
    const std::uint64_t boundary = NanosecondsAtTick(tick);
    EXPECT_EQ(TickAtNanoseconds(boundary), tick) << tick;
    EXPECT_EQ(TickAtNanoseconds(boundary - 1), tick - 1) << tick;
  }
}

TEST(HostTicks, StayExactAfterMonthsOfUptime) {
  // 200 days of monotonic time: a plain 64-bit product would have overflowed.
  const std::uint64_t uptime = 200ULL * 86'400 * kSecond;
  // 17,280,000 seconds times 18.2065 is exactly 314,608,320 ticks.
  EXPECT_EQ(TickAtNanoseconds(uptime), 200ULL * 86'400 * 182'065 / 10'000);
  const std::uint64_t tick = TickAtNanoseconds(uptime) + 1;
  EXPECT_EQ(TickAtNanoseconds(NanosecondsAtTick(tick)), tick);
}

}  // namespace
}  // namespace tolvar
