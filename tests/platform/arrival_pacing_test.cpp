// When news of an arrival ends a pause: at once, but once a tick at most;
// after a reading that brought nothing awaited the watch rests a moment.
#include "platform/arrival_pacing.h"

#include <gtest/gtest.h>

#include "platform/tick_arithmetic.h"

namespace tolvar {
namespace {

constexpr std::uint64_t kTick = 1000;  // some tick well into the run

TEST(ArrivalPacing, WithNoNewsThePauseWaitsOnTheWatch) {
  ArrivalPacing pacing;
  const ArrivalPacing::Step step = pacing.Next(NanosecondsAtTick(kTick));
  EXPECT_FALSE(step.endPause);
  EXPECT_TRUE(step.watch);
  EXPECT_FALSE(step.lookAgainAt);
}

TEST(ArrivalPacing, AnArrivalEndsThePauseOnceATickAtMost) {
  struct Case {
    std::uint64_t secondAt;  // nanoseconds of the second arrival's Next
    bool endsAtOnce;
  };
  const std::uint64_t first = NanosecondsAtTick(kTick) + 10;
  const Case cases[] = {
      {first, false},                             // the same moment
      {NanosecondsAtTick(kTick + 1) - 1, false},  // the tick's last nanosecond
      {NanosecondsAtTick(kTick + 1), true},       // the next tick's first
      {NanosecondsAtTick(kTick + 40), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.secondAt);
    ArrivalPacing pacing;
    pacing.Arrived();
    EXPECT_TRUE(pacing.Next(first).endPause);
    // Told once: the next pause waits on the watch again.
    EXPECT_TRUE(pacing.Next(first).watch);
    pacing.Arrived();
    const ArrivalPacing::Step step = pacing.Next(c.secondAt);
    EXPECT_EQ(step.endPause, c.endsAtOnce);
    if (!c.endsAtOnce) {
      // Put off to the next tick's start, the watch not read meanwhile.
      EXPECT_FALSE(step.watch);
      EXPECT_EQ(step.lookAgainAt, NanosecondsAtTick(kTick + 1));
      EXPECT_TRUE(pacing.Next(NanosecondsAtTick(kTick + 1)).endPause);
    }
  }
}

TEST(ArrivalPacing, AReadingThatBroughtNothingRestsTheWatchTenMilliseconds) {
  const std::uint64_t at = NanosecondsAtTick(kTick);
  ArrivalPacing pacing;
  pacing.ReadNothing(at);
  const ArrivalPacing::Step resting = pacing.Next(at + ArrivalPacing::kRestNanoseconds - 1);
  EXPECT_FALSE(resting.endPause);
  EXPECT_FALSE(resting.watch);
  EXPECT_EQ(resting.lookAgainAt, at + 10'000'000);
  EXPECT_TRUE(pacing.Next(at + 10'000'000).watch);
  // News that came during the rest is not held back by it.
  pacing.ReadNothing(at);
  pacing.Arrived();
  EXPECT_TRUE(pacing.Next(at + 1).endPause);
}

}  // namespace
}  // namespace tolvar
