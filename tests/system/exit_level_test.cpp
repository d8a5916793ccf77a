/*
 * Checks that a level given to ExitLevel becomes the status of whatever end of the process comes
 * later. ExitWithLevel only records the level and installs an exit hook on the machine, then
 * returns. Ending or ErrorStop ends the run afterwards, and RunToExit reports the resulting
 * status.
 */
#include "system/exit_level.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/simulated/simulated_pc.h"
#include "runtime/ending.h"
#include "runtime/error_stop.h"

namespace tolvar {
namespace {

class ExitWithLevel : public ::testing::Test {
 protected:
  // Declared first because the members below are built from it, in declaration order.
  SimulatedPc pc;
  Ending ending{pc};
  ErrorStop errors{pc, ending};
  ExitLevel exitLevel{pc};
};

TEST_F(ExitWithLevel, TheNormalEndExitsWithTheLowEightBitsOfTheLevel) {
  struct Case {
    Int16 level;
    int status;
  };
  // 1FFh keeps FFh, which is 255; 256 and -32768 (8000h) have an empty low byte and give 0.
  const Case cases[] = {{3, 3}, {0, 0}, {4, 4}, {256, 0}, {-1, 255}, {0x1FF, 255}, {-32768, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // A new machine for each case, since an installed hook would carry over into the next one.
    SimulatedPc machine;
    Ending end(machine);
    ExitLevel level(machine);
    level.ExitWithLevel(c.level);
    EXPECT_EQ(level.RecordedLevel(), c.status);
    EXPECT_EQ(RunToExit(machine, [&] { end.NormalEnd(); }), c.status);
  }
}

TEST_F(ExitWithLevel, ReturnsToItsCallerWithoutEnding) {
  // RunToExit gives -1 when the function returns without ending, a value no eight-bit status can
  // take.
  EXPECT_EQ(RunToExit(pc, [&] { exitLevel.ExitWithLevel(3); }), -1);
  EXPECT_FALSE(pc.exitStatus.has_value());
  EXPECT_TRUE(exitLevel.Installed());
}

TEST_F(ExitWithLevel, NothingIsInstalledBeforeTheFirstCall) {
  EXPECT_FALSE(exitLevel.Installed());
  EXPECT_EQ(pc.exitHook, nullptr);
  EXPECT_EQ(pc.exitHookInstalls, 0);
  EXPECT_EQ(RunToExit(pc, [&] { ending.NormalEnd(); }), 0);
}

TEST_F(ExitWithLevel, TheLastLevelGivenWins) {
  exitLevel.ExitWithLevel(1);
  EXPECT_TRUE(exitLevel.Installed());
  exitLevel.ExitWithLevel(2);
  EXPECT_TRUE(exitLevel.Installed());
  EXPECT_EQ(exitLevel.RecordedLevel(), 2);
  ASSERT_NE(pc.exitHook, nullptr);
  // The hook points at the recorded level, so a later level takes effect without installing
  // anything again.
  EXPECT_EQ(*pc.exitHook, 2);
  EXPECT_EQ(RunToExit(pc, [&] { ending.NormalEnd(); }), 2);
}

TEST_F(ExitWithLevel, TheHookIsInstalledOnceHoweverOftenALevelIsGiven) {
  struct Case {
    std::vector<Int16> levels;
    int status;
  };
  const Case cases[] = {
      {{3}, 3}, {{1, 2}, 2}, {{2, 1}, 1}, {{4, 0}, 0}, {{3, 256}, 0}, {{1, 2, 3, -1}, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.levels.size() << " calls, last " << c.levels.back());
    SimulatedPc machine;
    Ending end(machine);
    ExitLevel level(machine);
    for (const Int16 each : c.levels) {
      level.ExitWithLevel(each);
      // Checked after each call: the first installs the hook, the rest only replace the level. In
      // {4, 0} the final 0 replaces the 4 like any other level.
      EXPECT_EQ(machine.exitHookInstalls, 1);
    }
    EXPECT_EQ(RunToExit(machine, [&] { end.NormalEnd(); }), c.status);
    EXPECT_EQ(machine.exitHookInstalls, 1);
  }
}

TEST_F(ExitWithLevel, AnErrorStopAfterItEndsWithTheLevelToo) {
  exitLevel.ExitWithLevel(3);
  EXPECT_EQ(RunToExit(pc, [&] { errors.Stop(ErrorNumber::kOverflow); }), 3);
}

TEST_F(ExitWithLevel, AnyLaterEndOfTheProcessEndsWithTheLevel) {
  exitLevel.ExitWithLevel(4);
  // The 255 passed to End loses to the recorded 4.
  EXPECT_EQ(RunToExit(pc, [&] { ending.End(255); }), 4);
}

}  // namespace
}  // namespace tolvar
