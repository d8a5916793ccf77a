// PrintText on the screen: placement, the pending wrap, scrolling and the
// control characters.
#include <string>

#include "runtime/console_test_machine.h"

namespace tolvar {
namespace {

using ConsolePrint = ConsoleMachine;

// A text longer than the rest of the line starts on the next one, unless the cursor is in column
// 1. From column 75 there are 80 - 75 + 1 = 6 cells, so 6 characters stay and 7 move down. From
// column 1, 200 characters fill two rows and 40 cells of a third.
TEST_F(ConsolePrint, TextIsPlacedByTheNewLineFirstRuleAndTheWrap) {
  struct Case {
    int row, column, length;
    int firstRow, firstColumn;  // where the first character lands
    int lastRow, lastColumn;    // where the last one lands
    int cursorRow, cursorColumn;
  };
  const Case cases[] = {
      {9, 22, 34, 9, 22, 9, 55, 9, 56},
      {5, 75, 10, 6, 1, 6, 10, 6, 11},  // does not fit the rest of the line
      {1, 1, 81, 1, 1, 2, 1, 2, 2},     // from column 1 it wraps instead
      {5, 75, 6, 5, 75, 5, 80, 6, 1},   // fills the line exactly: wrap pending
      {5, 75, 7, 6, 1, 6, 7, 6, 8},
      {5, 1, 200, 5, 1, 7, 40, 7, 41},
      {5, 80, 1, 5, 80, 5, 80, 6, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.row << "," << c.column << " length " << c.length);
    // Each case needs a blank screen and a zero scroll count. The cursor is set before Start
    // because the console takes its first position from the machine.
    pc = SimulatedPc();
    pc.cursor = {c.row, c.column};
    Start();
    const std::string text = Letters(c.length);
    Print(text);
    EXPECT_EQ(pc.CharAt(c.firstRow, c.firstColumn), text.front());
    EXPECT_EQ(pc.CharAt(c.lastRow, c.lastColumn), text.back());
    EXPECT_EQ(console().CursorRow(), c.cursorRow);
    EXPECT_EQ(console().CursorColumn(), c.cursorColumn);
    EXPECT_EQ(pc.scrolls, 0);
  }
}

TEST_F(ConsolePrint, AnEmptyTextMovesNothing) {
  pc.cursor = {5, 80};
  Start();
  Print("");
  EXPECT_EQ(console().CursorRow(), 5);
  EXPECT_EQ(console().CursorColumn(), 80);
}

// Row 3, column 5 at width 40 is cell 84, so the character is at byte 168 and the attribute at
// 169. Colour 14 on 1 is 1 * 16 + 14 = 0x1E.
TEST_F(ConsolePrint, CellsAreCharacterThenAttributeAtTheWordOffsetOfTheWidth) {
  pc.videoMode = 1;
  pc.videoColumns = 40;
  pc.cursor = {3, 5};
  Start();
  console().SetColors(14, 1);
  Print("Q");
  const int offset = ((3 - 1) * 40 + (5 - 1)) * 2;
  EXPECT_EQ(pc.segment[offset], 'Q');
  EXPECT_EQ(pc.segment[offset + 1], 0x1E);
}

// While the wrap is pending the two cursors differ: the hardware one stays on 3,80 and the console
// already reports 4,1. Only the next character moves both to row 4.
TEST_F(ConsolePrint, APendingWrapShowsTheCursorInTheLastColumnAndOpensTheNextLineLater) {
  pc.cursor = {3, 1};
  Start();
  Print(Letters(80));
  EXPECT_EQ(pc.cursor, (CursorPosition{3, 80}));
  EXPECT_EQ(console().CursorRow(), 4);
  EXPECT_EQ(console().CursorColumn(), 1);
  EXPECT_EQ(pc.CharAt(4, 1), 0);
  Print("z");
  EXPECT_EQ(pc.CharAt(4, 1), 'z');
  EXPECT_EQ(pc.cursor, (CursorPosition{4, 2}));
}

// The reported row never becomes 25 or more here, and the scroll waits until something is printed
// on the new line.
TEST_F(ConsolePrint, APendingWrapOnTheLastViewRowReportsRow24) {
  for (const int row : {24, 25}) {
    pc = SimulatedPc();
    Start();
    console().Locate(row, 80);
    Print("y");
    EXPECT_EQ(console().CursorRow(), 24);
    EXPECT_EQ(console().CursorColumn(), 1);
    EXPECT_EQ(pc.scrolls, 0);
  }
}

// Each line end on row 24 or 25 scrolls once, so "\r\n" scrolls twice. The mark on row 2 moves to
// row 1 with the first scroll and is lost with the second.
TEST_F(ConsolePrint, ANewLineOnRow24Or25ScrollsTheViewAndStaysOnRow24) {
  struct Case {
    int row;
    const char* text;
    int scrolls;
    int markRow;  // where the mark of row 2 ends up; 0 once scrolled off
  };
  const Case cases[] = {
      {23, "\n", 0, 2},   {24, "\n", 1, 1},     {25, "\n", 1, 1},
      {24, "\r\n", 2, 0}, {25, "\n\n\n", 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    pc = SimulatedPc();
    // Characters are on the even bytes, so row 2, column 1 is at (1 * 80) * 2.
    pc.segment[(1 * 80) * 2] = 'B';   // row 2
    pc.segment[(24 * 80) * 2] = 'Z';  // row 25, never scrolled
    Start();
    console().SetColors(7, 1);
    console().Locate(c.row, 10);
    Print(c.text);
    EXPECT_EQ(pc.scrolls, c.scrolls);
    EXPECT_EQ(console().CursorRow(), 24);
    EXPECT_EQ(console().CursorColumn(), 1);
    if (c.markRow > 0) {
      EXPECT_EQ(pc.CharAt(c.markRow, 1), 'B');
    }
    EXPECT_EQ(pc.CharAt(25, 1), 'Z');
    if (c.scrolls > 0) {
      EXPECT_EQ(pc.CharAt(24, 1), ' ');
      EXPECT_EQ(pc.AttributeAt(24, 1), 0x17);  // blanks in the current attribute
    }
  }
}

// The first 80 letters fill row 25. The 81st scrolls rows 1 to 24 and lands on 24,1, while row 25
// keeps its text.
TEST_F(ConsolePrint, Row25IsWrittenButAWrapFromItContinuesOnRow24) {
  Start();
  console().Locate(25, 1);
  const std::string text = Letters(81);
  Print(text);
  EXPECT_EQ(pc.RowText(25), text.substr(0, 80));
  EXPECT_EQ(pc.scrolls, 1);
  EXPECT_EQ(pc.CharAt(24, 1), text.back());
  EXPECT_EQ(console().CursorRow(), 24);
  EXPECT_EQ(console().CursorColumn(), 2);
}

TEST_F(ConsolePrint, CarriageReturnAndLineFeedEachStartANewLine) {
  for (const char* text : {"ab\rcd", "ab\ncd"}) {
    pc = SimulatedPc();
    pc.cursor = {4, 10};
    Start();
    Print(text);
    EXPECT_EQ(pc.CharAt(4, 10), 'a');
    // The cell after "ab" is still 0, so a line end writes nothing where it stands.
    EXPECT_EQ(pc.CharAt(4, 12), 0);
    EXPECT_EQ(pc.CharAt(5, 1), 'c');
    EXPECT_EQ(console().CursorColumn(), 3);
  }
}

// The line end uses up the pending wrap; if both counted, the z would be on row 6.
TEST_F(ConsolePrint, ALineEndAfterAFullLineOpensOnlyOneNewLine) {
  pc.cursor = {4, 1};
  Start();
  Print(Letters(80) + "\nz");
  EXPECT_EQ(pc.CharAt(5, 1), 'z');
}

TEST_F(ConsolePrint, TheBellSoundsAndTakesNoCell) {
  Start();
  Print("a\ab");
  EXPECT_EQ(pc.bells, 1);
  EXPECT_EQ(pc.RowText(1).substr(0, 2), "ab");
}

// Stops are 8 columns apart, at 1, 9, 17 and on to 73. A tab on a stop goes to the next one, and
// from column 73 on it fills the line and the cursor reports the next row.
TEST_F(ConsolePrint, ATabWritesBlanksToTheNextStop) {
  struct Case {
    int column;
    int cursorRow;
    int cursorColumn;
  };
  const Case cases[] = {
      {1, 5, 9}, {5, 5, 9}, {8, 5, 9}, {9, 5, 17}, {72, 5, 73}, {73, 6, 1}, {80, 6, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    pc = SimulatedPc();
    Start();
    console().SetColors(7, 1);
    console().Locate(5, c.column);
    Print("\t");
    EXPECT_EQ(console().CursorRow(), c.cursorRow);
    EXPECT_EQ(console().CursorColumn(), c.cursorColumn);
    // When the cursor has gone to row 6, the blanks reach column 80 of row 5, so the end is 81.
    const int end = c.cursorRow == 5 ? c.cursorColumn : 81;
    for (int column = c.column; column < end; ++column) {
      EXPECT_EQ(pc.CharAt(5, column), ' ');
      EXPECT_EQ(pc.AttributeAt(5, column), 0x17);
    }
    EXPECT_EQ(pc.CharAt(5, end), 0);
  }
}

// The pending wrap is carried out before the tab is measured, so the blanks take columns 1 to 8 of
// row 6.
TEST_F(ConsolePrint, ATabAfterAFullLineStartsOnTheNextLine) {
  pc.cursor = {5, 1};
  Start();
  Print(Letters(80) + "\tz");
  EXPECT_EQ(pc.CharAt(6, 1), ' ');
  EXPECT_EQ(pc.CharAt(6, 9), 'z');
}

TEST_F(ConsolePrint, HomeAndClearViewGoToRow1Column1) {
  pc.cursor = {10, 10};
  Start();
  Print("\x0bX");
  EXPECT_EQ(pc.CharAt(1, 1), 'X');
  EXPECT_EQ(pc.CharAt(10, 10), 0);
}

// Row 25 lies outside the view and must keep its Q cells. Attributes are read in column 80 to show
// that the blanks reach the end of each row.
TEST_F(ConsolePrint, ClearViewBlanksRows1To24InTheCurrentAttribute) {
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column)
      pc.segment[((row - 1) * 80 + column - 1) * 2] = 'Q';
  }
  pc.cursor = {10, 10};
  Start();
  console().SetColors(7, 1);
  Print("\x0c");
  for (int row = 1; row <= 24; ++row) {
    EXPECT_EQ(pc.RowText(row), std::string(80, ' ')) << row;
    EXPECT_EQ(pc.AttributeAt(row, 80), 0x17) << row;
  }
  EXPECT_EQ(pc.RowText(25), std::string(80, 'Q'));
  EXPECT_EQ(pc.cursor, (CursorPosition{1, 1}));
}

// Codes 28 to 31 move right, left, up and down. Right and left pass over the line ends, 5,80 to
// 6,1 and back from 5,1 to 4,80, but stop at the corners 24,80 and 1,1. Row 25 can be left
// upwards, and down from row 24 does not enter it.
TEST_F(ConsolePrint, CursorKeysMoveWithinTheView) {
  struct Case {
    int row, column;
    char code;
    int newRow, newColumn;
  };
  const Case cases[] = {
      {5, 5, 28, 5, 6},  {5, 80, 28, 6, 1},  {24, 80, 28, 24, 80}, {5, 5, 29, 5, 4},
      {5, 1, 29, 4, 80}, {1, 1, 29, 1, 1},   {5, 5, 30, 4, 5},     {1, 5, 30, 1, 5},
      {5, 5, 31, 6, 5},  {24, 5, 31, 24, 5}, {25, 5, 30, 24, 5},   {25, 5, 31, 25, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.row << "," << c.column << " code " << int{c.code});
    pc = SimulatedPc();
    Start();
    console().Locate(c.row, c.column);
    Print(std::string(1, c.code));
    EXPECT_EQ(console().CursorRow(), c.newRow);
    EXPECT_EQ(console().CursorColumn(), c.newColumn);
    EXPECT_EQ(pc.cursor, (CursorPosition{c.newRow, c.newColumn}));
    // The codes only move the cursor; the cell it leaves gets no character.
    EXPECT_EQ(pc.CharAt(c.row, c.column), 0);
    EXPECT_EQ(pc.scrolls, 0);
  }
}

// With the wrap pending, the move counts from 5,80, not from the reported 6,1: left gives 5,79,
// where counting from 6,1 would give 5,80.
TEST_F(ConsolePrint, CursorKeysAfterAFullLineMoveFromTheLastColumn) {
  struct Case {
    char code;
    int newRow, newColumn;
  };
  const Case cases[] = {{28, 6, 1}, {29, 5, 79}, {30, 4, 80}, {31, 6, 80}};
  for (const Case& c : cases) {
    pc = SimulatedPc();
    pc.cursor = {5, 1};
    Start();
    Print(Letters(80) + std::string(1, c.code));
    EXPECT_EQ(console().CursorRow(), c.newRow) << int{c.code};
    EXPECT_EQ(console().CursorColumn(), c.newColumn) << int{c.code};
  }
}

TEST_F(ConsolePrint, OtherControlBytesAreWrittenAsCharacters) {
  std::string codes;
  // The loop ends at 27 because 28 to 31 are the cursor keys. Of the 28 codes, 22 remain, and the
  // three bytes added below make 25 cells.
  for (int code = 0; code <= 27; ++code) {
    if (code != 7 && code != 9 && code != 10 && code != 11 && code != 12 && code != 13) {
      codes.push_back(static_cast<char>(code));
    }
  }
  codes += "\x7F\xB3\xFF";
  Start();
  Print(codes);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    // The cast is needed where char is signed, since 0xB3 and 0xFF would otherwise compare as
    // negative numbers.
    EXPECT_EQ(pc.CharAt(1, static_cast<int>(i) + 1), static_cast<std::uint8_t>(codes[i])) << i;
  }
  EXPECT_EQ(console().CursorColumn(), static_cast<int>(codes.size()) + 1);
  EXPECT_EQ(pc.bells, 0);
}

// The count covers the building of Runtime too, so start-up must not set the cursor either. The
// text wraps, tabs, moves and ends with home, yet only the final 1,1 may reach the hardware.
TEST(ConsoleHardwareCursor, MovesOncePerPrintText) {
  struct CountingPc : SimulatedPc {
    int cursorSets = 0;
    void SetHardwareCursor(CursorPosition position) override {
      ++cursorSets;
      // Passed on to the base so that pc.cursor is still updated for the check at the end.
      SimulatedPc::SetHardwareCursor(position);
    }
  };
  CountingPc pc;
  Runtime rt(pc);
  rt.console.PrintText(Text(rt.strings, Letters(200) + "\t\n\x1c\x1f\x0b"));
  EXPECT_EQ(pc.cursorSets, 1);
  EXPECT_EQ(pc.cursor, (CursorPosition{1, 1}));
}

}  // namespace
}  // namespace tolvar
