/*
 * Runs the tick pauses on a simulated clock, so half a minute of ticks needs no real waiting. Each
 * case starts a new SimulatedPc, moves it to a chosen microsecond, pauses, then checks the clock
 * and the wait counters. The later tests also schedule input during the pause or queue it
 * beforehand.
 */
#include "system/tick_pause.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/simulated/simulated_pc.h"

namespace tolvar {
namespace {

constexpr std::uint64_t kTickMicroseconds = 54925;  // 10^6 / 18.2065, rounded down

TEST(TickPause, ANonPositiveCountReturnsWithoutReadingTheClock) {
  for (const Int32 count : {0, -1, -32768}) {
    SCOPED_TRACE(count);
    SimulatedPc pc;
    pc.Advance(12345);
    // Read after Advance, so a difference below can come only from the pause.
    const long budget = pc.operationBudget;
    PauseTicks(pc, count);
    EXPECT_EQ(pc.tickWaits, 0);
    EXPECT_EQ(pc.operationBudget, budget);  // not even a TickByte read
    EXPECT_EQ(pc.now, 12345u);
  }
}

TEST(TickPause, ConsumesExactlyCountTickChanges) {
  for (const Int32 count : {1, 2, 9, 18, 540}) {
    SCOPED_TRACE(count);
    SimulatedPc pc;
    pc.Advance(20'000);  // somewhere inside a tick
    const std::uint64_t before = pc.TickCount();
    PauseTicks(pc, count);
    // The part of a tick already gone counts toward the first: from 20,000, one tick ends near
    // 54,926, not 74,925.
    EXPECT_EQ(pc.TickCount() - before, static_cast<std::uint64_t>(count));
    EXPECT_EQ(pc.tickWaits, count);
  }
}

TEST(TickPause, AOneTickPauseEndsAtTheNextBoundary) {
  SimulatedPc pc;
  pc.Advance(30'000);
  PauseTicks(pc, 1);
  EXPECT_EQ(pc.TickCount(), 1u);
  EXPECT_LE(pc.now - 30'000, kTickMicroseconds);
}

TEST(TickPause, NineTicksLastMoreThanEightAndAtMostNinePeriods) {
  const double period = 1e6 / 18.2065;
  // 54,924 and 54,926 lie either side of the first tick boundary. From 54,924 the first tick is
  // used up almost at once, leaving barely more than eight periods; from 0 all nine run in full.
  for (const std::uint64_t start : {0ULL, 1ULL, 27'000ULL, 54'924ULL, 54'926ULL}) {
    SCOPED_TRACE(start);
    SimulatedPc pc;
    pc.Advance(start);
    PauseTicks(pc, 9);
    const double lasted = static_cast<double>(pc.now - start);
    EXPECT_GT(lasted, 8 * period - 1);
    EXPECT_LE(lasted, 9 * period + 1);
  }
}

TEST(TickPause, AWrapOfTheTickByteCountsAsAChange) {
  SimulatedPc pc;
  pc.Advance(255 * 54926);  // tick 255: the low byte goes back to 0 next
  ASSERT_EQ(pc.TickByte(), 255);
  // The low byte runs 255, 0, 1, 2, so waiting for a larger value would miss the first change.
  PauseTicks(pc, 3);
  EXPECT_EQ(pc.TickCount(), 258u);
}

TEST(TickPause, AWideCountBeyondSixteenBitsPausesThatLong) {
  SimulatedPc pc;
  pc.operationBudget = 10'000'000;
  // Cut to a signed 16-bit value, 40,000 would become -25,536 and the pause would return at once.
  PauseTicks(pc, 40'000);
  EXPECT_EQ(pc.TickCount(), 40'000u);
  EXPECT_EQ(pc.tickWaits, 40'000);
}

TEST(TickPause, ALongPauseIsOneSleepNotOneWakeAPerTick) {
  SimulatedPc pc;
  PauseTicks(pc, 540);
  EXPECT_EQ(pc.tickWaits, 540);
  EXPECT_EQ(pc.tickWaitCalls, 1);
}

TEST(TickPauseUntilInput, WithoutInputItIsThePlainPause) {
  SimulatedPc plain;
  SimulatedPc watched;
  // Something else happening on the way ends nothing.
  watched.ScheduleAt(200'000, [&] { watched.disk.AddFile("x"); });
  PauseTicks(plain, 18);
  PauseTicksUntilInput(watched, 18);
  EXPECT_EQ(watched.now, plain.now);
  EXPECT_EQ(watched.inputWakes, 0);
}

TEST(TickPauseUntilInput, InputEndsItWhenItArrives) {
  struct Case {
    const char* name;
    bool console;
    std::function<void(SimulatedPc&)> arrive;
  };
  const Case cases[] = {
      {"a key", true,
       [](SimulatedPc& pc) {
         pc.PressKey(KeyPress{'a', 0});
       }},
      {"a redirected byte", false, [](SimulatedPc& pc) { pc.input += "a"; }},
      {"the end of redirected input", false, [](SimulatedPc& pc) { pc.inputStaysOpen = false; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedPc pc;
    pc.inputIsConsole = c.console;
    pc.inputStaysOpen = true;
    // This moment is inside the third tick, which runs from about 109,851 to 164,776, so a pause
    // that noticed input only at tick boundaries would end late.
    pc.ScheduleAt(123'456, [&] { c.arrive(pc); });
    PauseTicksUntilInput(pc, 540);
    EXPECT_EQ(pc.now, 123'456u);
    EXPECT_EQ(pc.inputWakes, 1);
  }
}

TEST(TickPauseUntilInput, AKeyAlreadyWaitingEndsItAtOnce) {
  SimulatedPc pc;
  pc.Advance(20'000);
  pc.PressKey(KeyPress{0, 59});
  PauseTicksUntilInput(pc, 540);
  EXPECT_EQ(pc.now, 20'000u);
  EXPECT_EQ(pc.WaitingKeys().size(), 1u);  // left for the key check
}

}  // namespace
}  // namespace tolvar
