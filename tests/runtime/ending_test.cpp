// The normal end: what the start took over is given back, nothing is
// written or awaited, and the process ends with 0 or the recorded level.
#include "runtime/ending.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/simulated/simulated_pc.h"
#include "runtime/runtime.h"

namespace tolvar {
namespace {

TEST(NormalEnd, GivesBackBreakCheckingAndTheCursorShapeAndEndsWithZero) {
  for (const bool breakChecking : {true, false}) {
    SimulatedPc pc;
    pc.breakChecking = breakChecking;
    pc.cursor = {5, 1};
    Runtime rt(pc);
    EXPECT_FALSE(pc.breakChecking);  // off for the whole run
    pc.cursorShape = 0x2000;
    rt.console.SetColors(14, 1);
    rt.console.PrintText(Text(rt.strings, "kept"));
    const auto screen = pc.segment;
    EXPECT_EQ(RunToExit(pc, [&] { rt.console.NormalEnd(); }), 0);
    EXPECT_EQ(pc.breakChecking, breakChecking);
    EXPECT_EQ(pc.cursorShape, 0x0607);
    // Screen, cursor and colours keep their last state; nothing is written or awaited.
    EXPECT_EQ(pc.segment, screen);
    EXPECT_EQ(pc.cursor, (CursorPosition{5, 5}));
    EXPECT_TRUE(pc.output.empty());
    EXPECT_EQ(pc.keyWaits, 0);
    EXPECT_TRUE(pc.modeSets.empty());
  }
}

TEST(NormalEnd, TheRecordedLevelReplacesTheCode) {
  SimulatedPc pc;
  Runtime rt(pc);
  const std::uint8_t level = 3;
  pc.InstallExitHook(&level);
  EXPECT_EQ(RunToExit(pc, [&] { rt.console.NormalEnd(); }), 3);
}

TEST(NormalEnd, SetsBackTheFirstNotedStartModeOnce) {
  SimulatedPc pc;
  Ending ending(pc);
  ending.NoteModeChanged(6);
  ending.NoteModeChanged(4);
  EXPECT_EQ(RunToExit(pc, [&] { ending.NormalEnd(); }), 0);
  EXPECT_EQ(pc.modeSets, std::vector<int>{6});
}

TEST(NormalEnd, TheStartCursorShapeHoldsAfterTheModeIsSetBack) {
  // A mode set resets the shape on a real adapter; model that here.
  struct ShapeResettingPc : SimulatedPc {
    void SetVideoMode(int mode) override {
      SimulatedPc::SetVideoMode(mode);
      cursorShape = 0x0D0E;
    }
  };
  ShapeResettingPc pc;
  pc.cursorShape = 0x0607;
  Ending ending(pc);
  ending.NoteModeChanged(6);
  EXPECT_EQ(RunToExit(pc, [&] { ending.NormalEnd(); }), 0);
  EXPECT_EQ(pc.cursorShape, 0x0607);
}

}  // namespace
}  // namespace tolvar
