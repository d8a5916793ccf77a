/*
 * Checks the conversion between elapsed time and timer ticks at 18.2065 a second, in both
 * directions, for nanosecond and microsecond clocks. A boundary function must give the very first
 * moment of a tick, so the moment before it still belongs to the previous tick. The last test
 * covers the tick at which a pause ends when only the low byte of its starting tick is known.
 */
#include "platform/tick_arithmetic.h"

#include <gtest/gtest.h>

namespace tolvar {
namespace {

constexpr std::uint64_t kSecond = 1'000'000'000ULL;

TEST(HostTicks, AdvanceEighteenPointTwoTimesASecond) {
  EXPECT_EQ(TickAtNanoseconds(0), 0u);
  // 10 x 18.2065 is 182.065, and the unfinished tick is not counted.
  EXPECT_EQ(TickAtNanoseconds(10 * kSecond), 182u);
  EXPECT_EQ(TickAtNanoseconds(10'000 * kSecond), 182'065u);
}

TEST(HostTicks, BoundaryIsTheFirstNanosecondOfItsTick) {
  // Tick 182,065 falls exactly on 10,000 seconds and needs no rounding, while the boundary of
  // 182,066 has to be rounded up.
  for (std::uint64_t tick : {1ULL, 17ULL, 18ULL, 182'065ULL, 182'066ULL, 123'456'789ULL}) {
    const std::uint64_t boundary = NanosecondsAtTick(tick);
    EXPECT_EQ(TickAtNanoseconds(boundary), tick) << tick;
    EXPECT_EQ(TickAtNanoseconds(boundary - 1), tick - 1) << tick;
  }
}

TEST(HostTicks, StayExactAfterMonthsOfUptime) {
  // 200 days of monotonic time: a plain 64-bit product would have overflowed.
  const std::uint64_t uptime = 200ULL * 86'400 * kSecond;
  // Working in whole seconds keeps this product, 17,280,000 x 182,065, well within 64 bits.
  EXPECT_EQ(TickAtNanoseconds(uptime), 200ULL * 86'400 * 182'065 / 10'000);
  const std::uint64_t tick = TickAtNanoseconds(uptime) + 1;
  EXPECT_EQ(TickAtNanoseconds(NanosecondsAtTick(tick)), tick);
}

// The simulated PC counts microseconds: the same ticks at the same moments.
TEST(HostTicks, AMicrosecondClockCountsTheSameTicks) {
  // 54,925 is the last microsecond of tick 0 and 54,926 the first of tick 1.
  for (std::uint64_t microseconds :
       {0ULL, 54'924ULL, 54'925ULL, 54'926ULL, 10'000'000ULL, 17'280'000'000'000ULL}) {
    EXPECT_EQ(TickAtMicroseconds(microseconds), TickAtNanoseconds(microseconds * 1000))
        << microseconds;
  }
  EXPECT_EQ(TickAtMicroseconds(10'000'000'000ULL), 182'065u);
}

TEST(HostTicks, AMicrosecondBoundaryIsTheFirstMicrosecondOfItsTick) {
  for (std::uint64_t tick : {1ULL, 17ULL, 18ULL, 182'065ULL, 182'066ULL, 123'456'789ULL,
                             // past 2^64 / 10^10 ticks, where a plain product overflows
                             3'000'000'000ULL}) {
    const std::uint64_t boundary = MicrosecondsAtTick(tick);
    EXPECT_EQ(TickAtMicroseconds(boundary), tick) << tick;
    EXPECT_EQ(TickAtMicroseconds(boundary - 1), tick - 1) << tick;
  }
  EXPECT_EQ(MicrosecondsAtTick(1), 54'926u);  // 10^6 / 18.2065 = 54925.44, rounded up
}

// `now` is a full tick count, `seen` only the low byte of an earlier one.
struct PauseCase {
  const char* name;
  std::uint64_t now;
  std::uint8_t seen;
  std::uint32_t changes;
  std::uint64_t end;
};

// The changes already made are the low byte of `now` less `seen`, modulo 256. For 1001 the low
// byte is 233; with 232 seen, one of three changes is done and the other two end at 1003. At the
// wrap, 0 less 255 is also 1, so two changes end at 257. The end is not put before `now`, even
// when no change is wanted.
TEST(HostTicks, PauseEndsAfterItsChangesCountingOneAlreadyMade) {
  const PauseCase cases[] = {
      {"no change yet: the next boundaries", 1000, 1000 & 0xFF, 3, 1003},
      {"a change since the read is the first", 1001, 1000 & 0xFF, 3, 1003},
      {"one change wanted and already made", 1001, 1000 & 0xFF, 1, 1001},
      {"no change wanted", 1000, 1000 & 0xFF, 0, 1000},
      {"no change wanted, one made", 1001, 1000 & 0xFF, 0, 1001},
      {"the byte wraps", 256, 255, 2, 257},
  };
  for (const PauseCase& c : cases) {
    EXPECT_EQ(PauseEndTick(c.now, c.seen, c.changes), c.end) << c.name;
  }
}

}  // namespace
}  // namespace tolvar
