/*
 * Checks PrintAt by comparing the whole segment before and after a call on a patterned screen.
 * Each listed cell must hold its byte and attribute, and the set of changed cells must match the
 * list, which catches stray writes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window/window_rig.h"

namespace tolvar {
namespace {

struct PlacedCell {
  int row, column;
  std::uint8_t character, attribute;
};

struct PrintCase {
  const char* what;
  std::string text;
  Int16 row, column, attribute;
  // Kept in row, then column order to match ChangedCells. A listed cell must also differ from the
  // pattern, or it would not count as changed.
  std::vector<PlacedCell> cells;  // every cell that changes
};

TEST(TextPlacement, EveryByteLandsInTheNextCellAndNothingElseChanges) {
  // Text runs on in memory: (3, 80) is at offset 478, and the next cell, 480, is (4, 1). The
  // control-code text passes its length, 4, because its NUL would otherwise end it.
  const PrintCase cases[] = {
      {"a plain text",
       "Hi!",
       3,
       5,
       0x1E,
       {{3, 5, 'H', 0x1E}, {3, 6, 'i', 0x1E}, {3, 7, '!', 0x1E}}},
      {"past the last column into the next row",
       "abc",
       3,
       80,
       0x1F,
       {{3, 80, 'a', 0x1F}, {4, 1, 'b', 0x1F}, {4, 2, 'c', 0x1F}}},
      {"keeping attributes", "ab", 3, 5, 255, {{3, 5, 'a', 0x07}, {3, 6, 'b', 0x07}}},
      {"the low 8 bits of the attribute", "a", 3, 5, 0x21E, {{3, 5, 'a', 0x1E}}},
      {"control codes are characters",
       std::string("\r\n\0\x07", 4),
       3,
       5,
       0x1F,
       {{3, 5, 13, 0x1F}, {3, 6, 10, 0x1F}, {3, 7, 0, 0x1F}, {3, 8, 7, 0x1F}}},
      {"an empty text", "", 3, 5, 0x1F, {}},
  };
  for (const PrintCase& c : cases) {
    SCOPED_TRACE(c.what);
    WindowRig rig;
    FillPattern(rig.pc);
    const Segment before = rig.pc.segment;
    rig.toolkit.PrintAt(rig.MakeText(c.text), c.row, c.column, c.attribute);
    std::vector<Cell> expected;
    for (const PlacedCell& cell : c.cells) {
      EXPECT_EQ(rig.pc.CharAt(cell.row, cell.column), cell.character);
      EXPECT_EQ(rig.pc.AttributeAt(cell.row, cell.column), cell.attribute);
      expected.push_back({cell.row, cell.column});
    }
    EXPECT_EQ(ChangedCells(before, rig.pc.segment), expected);
  }
}

}  // namespace
}  // namespace tolvar
