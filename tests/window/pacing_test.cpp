#include <gtest/gtest.h>

#include "window/window_rig.h"

namespace tolvar {
namespace {

TEST(Clamp, LowIsTestedFirst) {
  const struct {
    Int16 value, low, high, result;
  } cases[] = {
      {40, 42, 72, 42}, {77, 10, 72, 72},
      {33, 8, 40, 33},  {10, 12, 11, 12},  // low above high: below low gives low
      {13, 12, 11, 11},                    // and anything else high
      {12, 12, 11, 11}, {-32768, -32767, 32767, -32767},
      {12, 13, 11, 13},  // between high and a low two above it: low, since low is tested first
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Clamp(c.value, c.low, c.high), c.result) << c.value << " " << c.low << " " << c.high;
  }
}

// Counts the sleeps, so a pause of nothing shows as no call at all.
struct SleepCountingPc : SimulatedPc {
  int sleeps = 0;
  void SleepMicroseconds(std::uint64_t duration) override {
    ++sleeps;
    SimulatedPc::SleepMicroseconds(duration);
  }
};

TEST(Pacing, AUnitIsTheQuotientOfLoopsPerTickBy44PlusOneTurns) {
  const struct {
    std::uint16_t count;
    std::uint32_t loopsPerTick;
    std::uint64_t turns;
    int sleeps;
  } cases[] = {
      {0, 54925, 0, 0},  // returns at once
      {1, 0, 1, 1},
      {25, 43, 25, 1},  // below 44: one turn a unit
      {25, 44, 50, 1},
      {25, 54925, 25 * 1249, 1},  // the host's tick in microseconds
      {65535, 0, 65535, 1},
      {25, 2'883'583, 25 * 65536ULL, 1},  // the largest quotient that fits
      // A quotient beyond 16 bits holds at the largest that fits.
      {25, 2'883'584, 25 * 65536ULL, 1},
      {1, 0xFFFFFFFF, 65536, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " units of " << c.loopsPerTick);
    SleepCountingPc pc;
    pc.now = 1000;
    DelayUnits(pc, c.count, c.loopsPerTick);
    EXPECT_EQ(pc.now - 1000, c.turns);
    EXPECT_EQ(pc.sleeps, c.sleeps);
  }
}

TEST(Pacing, CalibrationMeasuresOneWholeTickAfterTheNextBoundary) {
  for (const std::uint64_t start : {0ULL, 1000ULL, 54'000ULL, 10'000'000ULL}) {
    SCOPED_TRACE(start);
    SleepCountingPc pc;
    pc.now = start;
    const std::uint64_t startTick = pc.TickCount();
    const std::uint32_t loops = CountLoopsPerTick(pc);
    EXPECT_GE(loops, 54925u);
    EXPECT_LE(loops, 54926u);
    EXPECT_EQ(pc.TickCount(), startTick + 2);
    EXPECT_EQ(pc.tickWaits, 2);
    EXPECT_EQ(pc.sleeps, 0);  // waiting for the tick is the platform's sleep, never a spin
  }
}

}  // namespace
}  // namespace tolvar
