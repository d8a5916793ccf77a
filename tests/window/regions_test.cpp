/*
 * Checks FillRegion and ShadeRegion byte by byte against a copy of the segment. Character and
 * attribute offsets are tracked separately, since a fill may change both or the character alone,
 * while a shade changes the attribute alone. The last test covers spans of 256, which reach beyond
 * the 80 x 25 screen.
 */
#include <gtest/gtest.h>

#include <set>

#include "window/window_rig.h"

namespace tolvar {
namespace {

enum class Region { kFill, kShade };

struct RegionCase {
  const char* what;
  Region kind;
  Int16 top, left, bottom, right, attribute;
};

// Each cell of the region as the routine leaves it; every other byte of the
// segment unchanged.
TEST(Regions, OnlyTheRegionsCellsChangeAndEachChangesAsItsRoutineSays) {
  const RegionCase cases[] = {
      {"one-cell fill", Region::kFill, 5, 10, 5, 10, 0x1F},
      {"one-cell fill keeping the attribute", Region::kFill, 5, 10, 5, 10, 255},
      {"one-cell shade", Region::kShade, 5, 10, 5, 10, 0x1F},
      {"one-cell shade in 255", Region::kShade, 5, 10, 5, 10, 255},
      {"fill", Region::kFill, 4, 10, 6, 13, 0x3E},
      {"fill keeping attributes", Region::kFill, 4, 10, 6, 13, 255},
      {"fill with the low 8 bits of the attribute", Region::kFill, 4, 10, 6, 13, 0x13E},
      {"shade", Region::kShade, 4, 10, 6, 13, 0x01},
      {"fill to the last column", Region::kFill, 5, 78, 7, 80, 0x1F},
      {"shade to the last column", Region::kShade, 5, 78, 7, 80, 0x1F},
  };
  for (const RegionCase& c : cases) {
    SCOPED_TRACE(c.what);
    WindowRig rig;
    FillPattern(rig.pc);
    const Segment before = rig.pc.segment;
    if (c.kind == Region::kFill) {
      rig.toolkit.FillRegion(c.top, c.left, c.bottom, c.right, c.attribute);
    } else {
      rig.toolkit.ShadeRegion(c.top, c.left, c.bottom, c.right, c.attribute);
    }
    const std::uint8_t attribute = LowByte(c.attribute);
    std::set<int> expectedChanges;
    for (const Cell& cell : BlockCells(c.top, c.left, c.bottom, c.right)) {
      const int offset = ((cell.row - 1) * 80 + cell.column - 1) * 2;
      // The routines treat 255 differently: a fill takes it as "keep the attribute", while a shade
      // stores it like any other value.
      const bool blanks = c.kind == Region::kFill;
      const bool recolours = c.kind == Region::kShade || attribute != 255;
      EXPECT_EQ(rig.pc.segment[offset], blanks ? 32 : before[offset]);
      EXPECT_EQ(rig.pc.segment[offset + 1], recolours ? attribute : before[offset + 1]);
      // A written byte counts as changed only if its value differs. That holds here because the
      // pattern has no blanks and no case uses attribute 07.
      if (blanks) expectedChanges.insert(offset);
      if (recolours) expectedChanges.insert(offset + 1);
    }
    const std::vector<int> changed = ChangedOffsets(before, rig.pc.segment);
    EXPECT_EQ(std::set<int>(changed.begin(), changed.end()), expectedChanges);
  }
}

// Rows 1 to 256 make a count of 256, which is 0 in its low 8 bits; the fill must still cover all
// 256 rather than none.
TEST(Regions, ACountOfZeroInEightBitsStandsFor256) {
  struct {
    const char* what;
    Int16 top, left, bottom, right;
    int rows, columns;
  } cases[] = {
      {"256 rows", 1, 1, 256, 1, 256, 1},
      {"256 columns", 1, 1, 1, 256, 1, 256},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WindowRig rig;
    rig.toolkit.FillRegion(c.top, c.left, c.bottom, c.right, 0x1F);
    std::vector<int> expected;
    for (int row = 0; row < c.rows; ++row) {
      for (int column = 0; column < c.columns; ++column) {
        // Columns past 80 run on into the following rows: the 256th cell is at offset 255 * 2 =
        // 510, which is row 4, column 16. Offsets are pushed in ascending order, as ChangedOffsets
        // returns them.
        expected.push_back((row * 80 + column) * 2);
        expected.push_back((row * 80 + column) * 2 + 1);
      }
    }
    EXPECT_EQ(ChangedOffsets(Segment{}, rig.pc.segment), expected);
  }
}

}  // namespace
}  // namespace tolvar
