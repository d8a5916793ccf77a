#include "platform/tick_arithmetic.h"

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
  for (std::uint64_t tick : {1ULL, 17ULL, 18ULL, 182'065ULL, 182'066ULL, 123'456'789ULL}) {
    const std::uint64_t boundary = NanosecondsAtTick(tick);
    EXPECT_EQ(TickAtNanoseconds(boundary), tick) << tick;
    EXPECT_EQ(TickAtNanoseconds(boundary - 1), tick - 1) << tick;
  }
}

TEST(HostTicks, StayExactAfterMonthsOfUptime) {
  // 200 days of monotonic time: a plain 64-bit product would have overflowed.
  const std::uint64_t uptime = 200ULL * 86'400 * kSecond;
  EXPECT_EQ(TickAtNanoseconds(uptime), 200ULL * 86'400 * 182'065 / 10'000);
  const std::uint64_t tick = TickAtNanoseconds(uptime) + 1;
  EXPECT_EQ(TickAtNanoseconds(NanosecondsAtTick(tick)), tick);
}

struct PauseCase {
  const char* name;
  std::uint64_t now;
  std::uint8_t seen;
  std::uint32_t changes;
  std::uint64_t end;
};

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
