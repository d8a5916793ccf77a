/*
 * Runs DrawFrame on a simulated 80 x 25 text screen and judges it by the screen memory it leaves.
 * Tests that look for stray writes lay down the letter pattern, copy the segment, draw, then
 * compare ChangedCells with the exact cells that should differ. The copy has to be taken after the
 * pattern and before the draw. The comparison holds because the frame characters used here are not
 * lower-case letters, so a drawn cell differs even where its attribute is kept.
 */
#include <gtest/gtest.h>

#include <vector>

#include "window/window_rig.h"

namespace tolvar {
namespace {

TEST(Frame, TheSmallestFrameLeavesItsCentreAlone) {
  WindowRig rig;
  FillPattern(rig.pc);
  const Segment before = rig.pc.segment;
  rig.toolkit.DrawFrame(5, 10, 7, 12, 1, 0x1F);
  const struct {
    int row, column;
    std::uint8_t character;
  } expected[] = {{5, 10, 218}, {5, 11, 196}, {5, 12, 191}, {6, 10, 179},
                  {6, 12, 179}, {7, 10, 192}, {7, 11, 196}, {7, 12, 217}};
  for (const auto& cell : expected) {
    EXPECT_EQ(rig.pc.CharAt(cell.row, cell.column), cell.character)
        << cell.row << "," << cell.column;
    EXPECT_EQ(rig.pc.AttributeAt(cell.row, cell.column), 0x1F);
  }
  // The one inner cell keeps its pattern letter: 'a' + (6 * 3 + 11) % 26 is 'a' + 3, a 'd'.
  EXPECT_EQ(rig.pc.CharAt(6, 11), PatternCharAt(6, 11));
  EXPECT_EQ(rig.pc.AttributeAt(6, 11), 0x07);
  EXPECT_EQ(ChangedCells(before, rig.pc.segment), OutlineCells(5, 10, 7, 12));
}

struct StyleCase {
  Int16 style;
  std::uint8_t horizontal, vertical, topLeft, topRight, bottomLeft, bottomRight;
};

// Low bytes 1 to 4 select a set of line characters; the other values tried, 0, 5 and 42, serve as
// the character themselves in all six places. 0x201 has low byte 1, so it draws like style 1.
TEST(Frame, EachStyleDrawsItsSixCharactersOnTheOutlineOnly) {
  const StyleCase cases[] = {
      {1, 196, 179, 218, 191, 192, 217},     {2, 205, 186, 201, 187, 200, 188},
      {3, 205, 179, 213, 184, 212, 190},     {4, 196, 186, 214, 183, 211, 189},
      {0x104, 196, 186, 214, 183, 211, 189},  // the low 8 bits: style 4
      {0x201, 196, 179, 218, 191, 192, 217}, {5, 5, 5, 5, 5, 5, 5},
      {42, 42, 42, 42, 42, 42, 42},          {0, 0, 0, 0, 0, 0, 0},
  };
  for (const StyleCase& c : cases) {
    SCOPED_TRACE(c.style);
    WindowRig rig;
    FillPattern(rig.pc);
    const Segment before = rig.pc.segment;
    rig.toolkit.DrawFrame(5, 10, 8, 14, c.style, 0x1F);
    EXPECT_EQ(rig.pc.CharAt(5, 10), c.topLeft);
    EXPECT_EQ(rig.pc.CharAt(5, 14), c.topRight);
    EXPECT_EQ(rig.pc.CharAt(8, 10), c.bottomLeft);
    EXPECT_EQ(rig.pc.CharAt(8, 14), c.bottomRight);
    for (int column = 11; column <= 13; ++column) {
      EXPECT_EQ(rig.pc.CharAt(5, column), c.horizontal);
      EXPECT_EQ(rig.pc.CharAt(8, column), c.horizontal);
    }
    for (int row = 6; row <= 7; ++row) {
      EXPECT_EQ(rig.pc.CharAt(row, 10), c.vertical);
      EXPECT_EQ(rig.pc.CharAt(row, 14), c.vertical);
    }
    EXPECT_EQ(ChangedCells(before, rig.pc.segment), OutlineCells(5, 10, 8, 14));
  }
}

TEST(Frame, AnAttributeWhoseLowByteIs255KeepsEveryCellsAttribute) {
  // 0x1FF and -1 differ from 255 only above the low byte, so all three must behave alike.
  for (const Int16 attribute : {Int16{255}, Int16{0x1FF}, Int16{-1}}) {
    SCOPED_TRACE(attribute);
    WindowRig rig;
    FillPattern(rig.pc);
    // Each cell gets an attribute of its own, so one copied from a neighbour would show: (5, 10)
    // holds 90 and (8, 14) holds 142. The values stay distinct because the columns are below 16.
    for (const Cell& cell : BlockCells(5, 10, 8, 14)) {
      rig.pc.segment[((cell.row - 1) * 80 + cell.column - 1) * 2 + 1] =
          static_cast<std::uint8_t>(cell.row * 16 + cell.column);
    }
    const Segment before = rig.pc.segment;
    rig.toolkit.DrawFrame(5, 10, 8, 14, 2, attribute);
    for (const Cell& cell : OutlineCells(5, 10, 8, 14)) {
      EXPECT_EQ(rig.pc.AttributeAt(cell.row, cell.column), cell.row * 16 + cell.column);
    }
    EXPECT_EQ(rig.pc.CharAt(5, 10), 201);
    EXPECT_EQ(ChangedCells(before, rig.pc.segment), OutlineCells(5, 10, 8, 14));
  }
}

// Records the cell of every character store.
struct CellOrderPc : SimulatedPc {
  std::vector<Cell> order;
  void WriteScreen(std::uint16_t offset, std::uint8_t value) override {
    // A cell takes two bytes, the character at the even offset, and a row takes 160. Offset 164
    // gives row 164 / 160 + 1 = 2 and column 82 % 80 + 1 = 3.
    if (offset % 2 == 0) order.push_back({offset / 160 + 1, offset / 2 % 80 + 1});
    SimulatedPc::WriteScreen(offset, value);
  }
};

// The finished screen cannot show the order of stores, so this test reads the recorded list; a
// cell stored twice would fail it too.
TEST(Frame, CellsAreWrittenTopEdgeThenSidesRowByRowThenBottomEdge) {
  WindowRig<CellOrderPc> rig;
  rig.toolkit.DrawFrame(2, 3, 5, 6, 1, 0x1F);
  EXPECT_EQ(rig.pc.order, (std::vector<Cell>{{2, 3},
                                             {2, 4},
                                             {2, 5},
                                             {2, 6},
                                             {3, 3},
                                             {3, 6},
                                             {4, 3},
                                             {4, 6},
                                             {5, 3},
                                             {5, 4},
                                             {5, 5},
                                             {5, 6}}));
}

struct NarrowFrameCase {
  const char* what;
  Int16 top, left, bottom, right;
  // Listed by row, then column, because ChangedCells returns its cells sorted that way and the
  // vectors are compared element by element.
  std::vector<Cell> written;
};

// Frames without cells between their corners: nothing runs past a corner, and
// each corner stays in its own column and row.
TEST(Frame, AFrameBelowThreeCellsWritesOnlyItsCornersAndEdges) {
  // The inside-out case names its four corners by hand: with top above bottom and left above
  // right, both loops of OutlineCells would run zero times.
  const NarrowFrameCase cases[] = {
      {"two columns", 5, 10, 8, 11, OutlineCells(5, 10, 8, 11)},
      {"two rows", 5, 10, 6, 14, OutlineCells(5, 10, 6, 14)},
      {"one column", 5, 10, 8, 10, BlockCells(5, 10, 8, 10)},
      {"one row", 5, 10, 5, 14, BlockCells(5, 10, 5, 14)},
      {"one cell", 5, 10, 5, 10, {{5, 10}}},
      {"turned inside out", 8, 14, 5, 10, {{5, 10}, {5, 14}, {8, 10}, {8, 14}}},
  };
  for (const NarrowFrameCase& c : cases) {
    SCOPED_TRACE(c.what);
    WindowRig rig;
    FillPattern(rig.pc);
    const Segment before = rig.pc.segment;
    rig.toolkit.DrawFrame(c.top, c.left, c.bottom, c.right, 1, 0x1F);
    EXPECT_EQ(ChangedCells(before, rig.pc.segment), c.written);
  }
}

// The table above checks which cells change, not what they hold. Here the right corner directly
// follows the left one, with no horizontal character between.
TEST(Frame, TwoColumnFramePutsBothCornersInTheirColumns) {
  WindowRig rig;
  rig.toolkit.DrawFrame(5, 10, 7, 11, 1, 0x1F);
  EXPECT_EQ(rig.pc.CharAt(5, 10), 218);
  EXPECT_EQ(rig.pc.CharAt(5, 11), 191);
  EXPECT_EQ(rig.pc.CharAt(7, 10), 192);
  EXPECT_EQ(rig.pc.CharAt(7, 11), 217);
}

}  // namespace
}  // namespace tolvar
