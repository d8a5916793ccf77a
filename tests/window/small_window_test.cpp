#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window/stage_watching_pc.h"
#include "window/window_rig.h"

namespace tolvar {
namespace {

template <typename Rig>
void Explode(Rig& rig, Int16 top, Int16 left, Int16 bottom, Int16 right, Int16 shadow,
             Int16 style = 1) {
  Int16 frameAttribute = 0x3E;
  Int16 titleAttribute = 0x3E;
  const Text title = rig.MakeText("Tolvar 1.0");
  rig.toolkit.ExplodeWindow(top, left, bottom, right, style, frameAttribute, shadow, title,
                            titleAttribute);
}

// rows 10 to 12: the first stage is rows 11 to 13, and row 13 is never drawn again.
TEST(SmallWindow, AThreeRowWindowLeavesItsFirstStagesBottomEdgeBelowIt) {
  WindowRig rig;
  FillPattern(rig.pc);
  Explode(rig, 10, 20, 12, 40, 1);
  EXPECT_EQ(rig.pc.CharAt(12, 20), 192);  // the window itself
  EXPECT_EQ(rig.pc.CharAt(12, 40), 217);
  EXPECT_EQ(rig.pc.CharAt(13, 30), 192);  // the first stage, columns 30 to 32
  EXPECT_EQ(rig.pc.CharAt(13, 31), 196);
  EXPECT_EQ(rig.pc.CharAt(13, 32), 217);
  EXPECT_EQ(rig.pc.CharAt(13, 29), PatternCharAt(13, 29));
  EXPECT_EQ(rig.pc.CharAt(13, 33), PatternCharAt(13, 33));
  // The first stage's shadow reached two rows below the window ...
  EXPECT_EQ(rig.pc.AttributeAt(14, 28), 1);
  EXPECT_EQ(rig.pc.AttributeAt(14, 29), 1);
  EXPECT_EQ(rig.pc.AttributeAt(14, 30), 0x07);
  EXPECT_EQ(rig.pc.CharAt(14, 28), PatternCharAt(14, 28));
  // ... and the window's own shadow covers the leftover edge.
  EXPECT_EQ(rig.pc.AttributeAt(13, 31), 1);
  EXPECT_EQ(rig.pc.AttributeAt(13, 37), 1);
  EXPECT_EQ(rig.pc.AttributeAt(13, 38), 0x07);
}

// columns 20 to 22: the first stage is columns 21 to 23, rows 10 to 12.
TEST(SmallWindow, AThreeColumnWindowLeavesItsFirstStagesRightEdgeBesideIt) {
  WindowRig<StageWatchingPc> rig;
  Explode(rig, 5, 20, 15, 22, 0, 2);
  ASSERT_EQ(rig.pc.pauses.size(), 4u);
  // Later stages leave the first stage's corners in column 23, so only the
  // first is read from the screen; the window ends on its own rectangle.
  EXPECT_EQ(rig.pc.pauses[0].stage, (WindowRect{10, 21, 12, 23}));
  EXPECT_EQ(rig.pc.CharAt(5, 20), 201);
  EXPECT_EQ(rig.pc.CharAt(5, 22), 187);
  EXPECT_EQ(rig.pc.CharAt(15, 20), 200);
  EXPECT_EQ(rig.pc.CharAt(15, 22), 188);
  EXPECT_EQ(rig.pc.CharAt(10, 23), 187);
  EXPECT_EQ(rig.pc.CharAt(11, 23), 186);
  EXPECT_EQ(rig.pc.CharAt(12, 23), 188);
  for (const int row : {9, 13}) EXPECT_EQ(rig.pc.CharAt(row, 23), 0) << row;
}

struct DegenerateCase {
  const char* what;
  Int16 top, left, bottom, right;
  bool drawn;  // at full size, at once
};

// Windows the growth cannot start from are left undrawn; windows too large
// or too near the ends of 16 bits to grow safely are drawn at once. Either
// way the call returns without a pause, and every store stays in the segment
// by its type.
TEST(SmallWindow, DegenerateWindowsReturnWithoutGrowing) {
  const DegenerateCase cases[] = {
      {"one row", 7, 8, 7, 72, false},
      {"one column", 7, 8, 17, 8, false},
      {"two rows", 7, 8, 8, 72, false},
      {"two columns", 7, 8, 17, 9, false},
      {"bottom above top", 17, 8, 7, 72, false},
      {"right left of left", 7, 72, 17, 8, false},
      {"the whole 16-bit range", -32768, -32768, 32767, 32767, false},
      {"more than 256 rows and columns", 1, 1, 300, 300, true},
      {"spans of 32766", 1, 1, 32767, 32767, true},
      {"a span that wraps to 32767", 1, 1, 32767, -32768, true},
      {"at the top of 16 bits", 32760, 32760, 32767, 32767, true},
      {"at the bottom of 16 bits", -32768, -32768, -32760, -32760, true},
  };
  for (const Int16 shadow : {Int16{1}, Int16{0x101}}) {
    for (const DegenerateCase& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << ", shadow " << shadow);
      WindowRig<StageWatchingPc> rig;
      FillPattern(rig.pc);
      const Segment before = rig.pc.segment;
      Explode(rig, c.top, c.left, c.bottom, c.right, shadow);
      EXPECT_TRUE(rig.pc.pauses.empty());
      EXPECT_EQ(rig.pc.tickWaits, 0);
      EXPECT_EQ(ChangedOffsets(before, rig.pc.segment).empty(), !c.drawn);
    }
  }
}

TEST(SmallWindow, AnUndrawnWindowStillGivesBackTheShadowVariable) {
  WindowRig rig;
  Int16 top = 7, left = 8, bottom = 7, right = 72, style = 2, frame = 0x3E, shadow = 0x101,
        titleAttribute = 0x3E;
  const Text title = rig.MakeText("Tolvar 1.0");
  rig.toolkit.ExplodeWindow(top, left, bottom, right, style, frame, shadow, title, titleAttribute);
  EXPECT_EQ(shadow, 1);
}

}  // namespace
}  // namespace tolvar
