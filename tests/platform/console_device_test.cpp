// Standard output on the console, as DOS's console device writes it: at the
// hardware cursor, in the colours already on the screen, scrolling the view
// of rows 1 to 24.
#include "platform/console_device.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/simulated/simulated_pc.h"

namespace tolvar {
namespace {

// Every cell of a row gets this attribute, and a dot for its character.
void PaintRow(SimulatedPc& pc, int row, std::uint8_t attribute) {
  for (int column = 1; column <= pc.videoColumns; ++column) {
    // Rows and columns count from 1 and a cell takes two bytes, the character and then its
    // attribute. Row 12, column 3 gives ((11 * 80) + 2) * 2 = 1764, so the dot goes to 1764 and
    // the attribute to 1765.
    const auto offset = static_cast<std::uint16_t>(((row - 1) * pc.videoColumns + column - 1) * 2);
    pc.segment[offset] = '.';
    pc.segment[offset + 1] = attribute;
  }
}

TEST(ConsoleDevice, EachCharacterKeepsTheAttributeOfTheCellItLandsOn) {
  SimulatedPc pc;
  PaintRow(pc, 12, 0x07);
  // The + 1 picks the attribute byte, so the dots painted above stay in place while the colours
  // change.
  for (int column = 6; column <= 7; ++column) pc.segment[((11 * 80) + column - 1) * 2 + 1] = 0x01;
  for (int column = 8; column <= 72; ++column) pc.segment[((11 * 80) + column - 1) * 2 + 1] = 0x3E;
  pc.cursor = {12, 3};
  pc.WriteOutput("abcdefgh");
  EXPECT_EQ(pc.RowText(12).substr(0, 12), "..abcdefgh..");
  // The eight letters land on columns 3 to 10: three cells of 0x07, two of 0x01 and three of 0x3E.
  // Columns 1, 2 and 11 are checked too, to show that the neighbours keep their colours.
  const std::uint8_t expected[] = {0x07, 0x07, 0x07, 0x07, 0x07, 0x01,
                                   0x01, 0x3E, 0x3E, 0x3E, 0x3E};
  for (int column = 1; column <= 11; ++column) {
    EXPECT_EQ(pc.AttributeAt(12, column), expected[column - 1]) << column;
  }
  EXPECT_EQ(pc.cursor, (CursorPosition{12, 11}));
  EXPECT_EQ(pc.output, "abcdefgh");
}

TEST(ConsoleDevice, ControlCharactersMoveTheCursorAsDosDoes) {
  struct Case {
    const char* name;
    CursorPosition start;
    std::string bytes;
    CursorPosition end;
    int scrolls;
  };
  // The view ends at row 24, so a move down from there scrolls instead of reaching row 25. In the
  // last case the first line feed goes from row 23 to 24 without a scroll, and the other three
  // scroll once each. The full row of 80 characters shows that the wrap comes with the last
  // column, not with the next character.
  const Case cases[] = {
      {"carriage return and line feed", {9, 40}, "\r\n", {10, 1}, 0},
      {"line feed keeps the column", {9, 40}, "\n", {10, 40}, 0},
      {"carriage return alone", {9, 40}, "\r", {9, 1}, 0},
      {"backspace", {9, 40}, "\b\b", {9, 38}, 0},
      {"backspace stops at column 1", {9, 1}, "\b", {9, 1}, 0},
      {"a full row wraps at once", {9, 1}, std::string(80, 'x'), {10, 1}, 0},
      {"line feed on row 24 scrolls", {24, 5}, "\n", {24, 5}, 1},
      {"line feed on row 25 scrolls the view and lands on 24", {25, 5}, "\r\n", {24, 1}, 1},
      {"the last column of row 24 scrolls", {24, 80}, "x", {24, 1}, 1},
      {"the report from row 23", {23, 30}, "\r\nmessage\r\n\r\nprompt\r\n", {24, 1}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh PC for each case keeps one case's scrolls out of the next one's count.
    SimulatedPc pc;
    pc.cursor = c.start;
    pc.WriteOutput(c.bytes);
    EXPECT_EQ(pc.cursor, c.end);
    EXPECT_EQ(pc.scrolls, c.scrolls);
  }
}

TEST(ConsoleDevice, TheBellSoundsAndWritesNothing) {
  SimulatedPc pc;
  pc.cursor = {3, 3};
  pc.WriteOutput("\a");
  EXPECT_EQ(pc.bells, 1);
  EXPECT_EQ(pc.cursor, (CursorPosition{3, 3}));
  // A bell written as a character would have left its code, 7, in this cell.
  EXPECT_EQ(pc.CharAt(3, 3), 0);
}

TEST(ConsoleDevice, AScrollMovesRowsOneTo24AndTheFreshLineTakesTheCursorCellsColours) {
  SimulatedPc pc;
  PaintRow(pc, 23, 0x1F);
  PaintRow(pc, 24, 0x3E);
  PaintRow(pc, 25, 0x4E);
  pc.cursor = {24, 10};
  pc.WriteOutput("\r\nend");
  EXPECT_EQ(pc.RowText(23), std::string(80, '.'));
  // Rows 23 and 24 both hold dots, so only the attribute tells them apart: 0x1F would mean that
  // nothing had moved.
  EXPECT_EQ(pc.AttributeAt(23, 1), 0x3E);  // row 24 moved up
  // The blank after the text shows that the fresh line was cleared, since row 24 held dots before.
  EXPECT_EQ(pc.RowText(24).substr(0, 4), "end ");
  EXPECT_EQ(pc.AttributeAt(24, 1), 0x3E);
  EXPECT_EQ(pc.AttributeAt(24, 80), 0x3E);
  // Row 25 lies below the view and stays as it was.
  EXPECT_EQ(pc.RowText(25), std::string(80, '.'));
  EXPECT_EQ(pc.AttributeAt(25, 1), 0x4E);
}

TEST(ConsoleDevice, RedirectedOutputLeavesTheScreenAlone) {
  SimulatedPc pc;
  pc.outputIsConsole = false;
  pc.cursor = {9, 22};
  // The whole segment is compared, so a scroll would show as well as a written character.
  const auto screen = pc.segment;
  pc.WriteOutput("\r\nreport\r\n");
  EXPECT_EQ(pc.segment, screen);
  EXPECT_EQ(pc.cursor, (CursorPosition{9, 22}));
  EXPECT_EQ(pc.output, "\r\nreport\r\n");
}

}  // namespace
}  // namespace tolvar
