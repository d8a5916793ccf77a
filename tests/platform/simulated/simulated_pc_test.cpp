/*
 * Checks the simulated PC's clock, keyboard, exit status and directory listing without waiting in
 * real time. Ticks, wall time and the arrival of keys all follow one microsecond clock, which the
 * tests move by advancing it or by waiting for a tick.
 */
#include "platform/simulated/simulated_pc.h"

#include <gtest/gtest.h>

namespace tolvar {
namespace {

TEST(SimulatedClock, TicksAdvanceEighteenPointTwoTimesASecond) {
  SimulatedPc pc;
  pc.Advance(10'000'000);  // ten seconds
  EXPECT_EQ(pc.TickCount(), 182u);
}

TEST(SimulatedClock, WaitingForATickChangeStopsAtTheNextBoundary) {
  SimulatedPc pc;
  // Still inside tick 0, which lasts about 54,925 microseconds, so one change ends the wait at
  // tick 1.
  pc.Advance(1000);
  const std::uint8_t seen = pc.TickByte();
  const std::uint8_t next = pc.WaitTickChange(seen, 1);
  EXPECT_EQ(static_cast<std::uint8_t>(seen + 1), next);
  EXPECT_EQ(pc.TickCount(), 1u);
  EXPECT_LE(pc.now, 54926u);
}

TEST(SimulatedClock, WallTimeCarriesAcrossMidnight) {
  SimulatedPc pc;
  // 59.50 seconds plus 0.60 make 60.10, which carries through every field up to the year and
  // leaves 10 hundredths.
  pc.wallStart = {2026, 12, 31, 23, 59, 59, 50};
  pc.Advance(600'000);
  const WallTime t = pc.LocalTime();
  EXPECT_EQ(t.year, 2027);
  EXPECT_EQ(t.month, 1);
  EXPECT_EQ(t.day, 1);
  EXPECT_EQ(t.second, 0);
  EXPECT_EQ(t.hundredths, 10);
}

TEST(SimulatedKeyboard, KeysPressedLaterArriveWhenTimeReachesThem) {
  SimulatedPc pc;
  pc.PressKeyAt(5'000'000, KeyPress{'x', 0});
  EXPECT_FALSE(pc.ReadKeyboard());
  pc.Advance(5'000'000);
  EXPECT_EQ(pc.ReadKeyboard(), (KeyPress{'x', 0}));
  EXPECT_FALSE(pc.ReadKeyboard());
}

TEST(SimulatedKeyboard, TheBiosBufferHoldsFifteenKeys) {
  SimulatedPc pc;
  // Twenty keys go in, five more than the buffer holds.
  for (int i = 0; i < 20; ++i) pc.PressKey(KeyPress{static_cast<std::uint8_t>('a' + i), 0});
  EXPECT_EQ(pc.WaitingKeys().size(), 15u);
}

TEST(SimulatedExitStatus, TheExitHookReplacesTheCode) {
  SimulatedPc pc;
  EXPECT_EQ(RunToExit(pc, [&] { pc.Terminate(0); }), 0);
  const std::uint8_t level = 3;
  // The hook takes a pointer, so the level has to outlive the run that ends below.
  pc.InstallExitHook(&level);
  EXPECT_EQ(RunToExit(pc, [&] { pc.Terminate(255); }), 3);
}

TEST(SimulatedFiles, ListsOnlyTheDirectChildren) {
  SimulatedPc pc;
  pc.disk.AddDirectory("sub");
  pc.disk.AddFile("sub/Report.txt");
  pc.disk.AddFile("top.txt");
  std::vector<std::string> names;
  ASSERT_TRUE(pc.ListDirectory("", [&](std::string_view n) {
    names.emplace_back(n);
    return true;
  }));
  EXPECT_EQ(names, (std::vector<std::string>{"sub", "top.txt"}));
  EXPECT_FALSE(pc.ListDirectory("top.txt", [](std::string_view) { return true; }));
}

}  // namespace
}  // namespace tolvar
