/*
 * Checks the exact bytes sent to a terminal to make it show a PC text screen. Characters and
 * attributes are written into a ScreenImage, and TerminalPainter sends the difference between that
 * image and its own record of what it painted before, then places the cursor. Because the record
 * lasts from one paint to the next, many tests paint once for a baseline and judge only the second
 * output. Scrolling must be told to both painter and image before the next paint, or their rows no
 * longer match. The last tests cover the plain ASCII glyphs, the image's own scroll and the text
 * dump.
 */
#include "platform/posix/terminal_painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/posix/terminal_glyphs.h"
#include "platform/posix/terminal_sgr.h"
#include "platform/screen_dump.h"

namespace tolvar {
namespace {

struct SgrCase {
  std::uint8_t attribute;
  const char* sgr;
};

// The low four bits are the foreground, the next three the background, the top bit blinking. PC
// and ANSI colours swap the red and blue bits, and foregrounds from 8 up use the 90s: 0x3E is
// foreground 14, giving 93, on background 3, giving 46. The leading 0 clears blinking left from an
// earlier cell.
TEST(AttributeColors, PcColoursMapToAnsiColours) {
  const SgrCase cases[] = {
      {0x07, "\x1b[0;37;40m"},    // light grey on black
      {0x3E, "\x1b[0;93;46m"},    // yellow on cyan
      {0x1F, "\x1b[0;97;44m"},    // white on blue
      {0x4E, "\x1b[0;93;41m"},    // yellow on red
      {0x06, "\x1b[0;33;40m"},    // brown
      {0x0C, "\x1b[0;91;40m"},    // light red
      {0x5D, "\x1b[0;95;45m"},    // light magenta on magenta
      {0x28, "\x1b[0;90;42m"},    // dark grey on green
      {0x70, "\x1b[0;30;47m"},    // black on light grey
      {0x8F, "\x1b[0;97;40;5m"},  // blinking white
      {0xF1, "\x1b[0;34;47;5m"},  // blinking blue on light grey
  };
  for (const SgrCase& c : cases) {
    EXPECT_EQ(SgrForAttribute(c.attribute), c.sgr) << std::hex << int{c.attribute};
  }
}

class PainterTest : public ::testing::Test {
 protected:
  // A cell is two bytes, the character at the even offset and its attribute right after it; rows
  // and columns count from 1.
  void Put(int row, int column, std::uint8_t character, std::uint8_t attribute) {
    const auto offset = static_cast<std::uint16_t>(ScreenImage::CellIndex(row, column) * 2);
    image.Write(offset, character);
    image.Write(static_cast<std::uint16_t>(offset + 1), attribute);
  }
  // Returns the bytes of this paint alone, while the painter's record carries over to the next
  // call.
  std::string Paint(CursorPosition cursor = {20, 1}) {
    std::string out;
    painter.Paint(image, cursor, out);
    return out;
  }

  ScreenImage image;
  TerminalPainter painter{1, 25, 80};
};

TEST_F(PainterTest, SecondPaintWithoutChangeSendsNothing) {
  Put(7, 8, 201, 0x3E);
  EXPECT_FALSE(Paint().empty());
  EXPECT_EQ(Paint(), "");
}

TEST_F(PainterTest, OneChangedCellSendsOnlyThatCell) {
  Put(7, 8, 201, 0x3E);
  Put(7, 9, 205, 0x3E);
  Paint();
  Put(7, 9, 'X', 0x3E);
  // The cursor was already at 20;1, but painting the cell moved it, so it is addressed again at
  // the end.
  EXPECT_EQ(Paint(), "\x1b[7;9H\x1b[0;93;46mX\x1b[0m\x1b[20;1H");
}

TEST_F(PainterTest, NeighbouringCellsShareOneAddressAndOneColour) {
  Put(3, 1, 'a', 0x07);
  Put(3, 2, 'b', 0x07);
  Put(3, 3, 'c', 0x1F);
  // After the c in column 3 the terminal's cursor already stands at 3;4, so no address follows.
  EXPECT_EQ(Paint({3, 4}), "\x1b[3;1H\x1b[0;37;40mab\x1b[0;97;44mc\x1b[0m");
}

TEST_F(PainterTest, UnwrittenCellsAreNeverSent) {
  Put(2, 2, 'A', 0x07);
  // Only the one written cell; the blank cells around it keep what the
  // terminal showed.
  EXPECT_EQ(Paint({2, 3}), "\x1b[2;2H\x1b[0;37;40mA\x1b[0m");
}

// A character written over a cell whose attribute was never written shows in
// the terminal's own colours: nobody knows which colours the terminal had.
TEST_F(PainterTest, ACharacterWithoutAnAttributeShowsInTheTerminalsColours) {
  const auto offset = static_cast<std::uint16_t>(ScreenImage::CellIndex(4, 1) * 2);
  image.Write(offset, 'a');
  image.Write(static_cast<std::uint16_t>(offset + 2), 'b');
  Put(4, 3, 'c', 0x3E);
  EXPECT_EQ(Paint({4, 4}), "\x1b[4;1H\x1b[0mab\x1b[0;93;46mc\x1b[0m");
  // Its attribute written later, the cell is painted again in it.
  image.Write(static_cast<std::uint16_t>(offset + 1), 0x00);
  // The new attribute is 0, the same value an unwritten one reads as, so the repaint depends on
  // the write being recorded and not on a changed value.
  EXPECT_EQ(Paint({4, 4}), "\x1b[4;1H\x1b[0;30;40ma\x1b[0m\x1b[4;4H");
}

TEST_F(PainterTest, WritingTheSameValueAgainSendsNothing) {
  Put(5, 5, 'Q', 0x07);
  Paint();
  Put(5, 5, 'Q', 0x07);
  EXPECT_EQ(Paint(), "");
}

TEST_F(PainterTest, CursorMoveAloneIsOneAddress) {
  Paint({4, 4});
  EXPECT_EQ(Paint({9, 2}), "\x1b[9;2H");
  EXPECT_EQ(Paint({9, 2}), "");
}

TEST_F(PainterTest, SmallTerminalGetsNothingOutsideIt) {
  TerminalPainter small(1, 10, 40);
  Put(1, 1, 'f', 0x07);    // the first row
  Put(5, 40, 'e', 0x07);   // the last visible column
  Put(5, 41, 'x', 0x07);   // past the right edge
  Put(10, 2, 'r', 0x07);   // the terminal's last row
  Put(11, 1, 'y', 0x07);   // below the bottom
  Put(25, 80, 'z', 0x07);  // the far corner
  std::string out;
  // The cursor asked for, 24;70, lies outside the 10 by 40 terminal and ends up at 10;40. Only the
  // first cell carries the colour, since the later ones share it.
  small.Paint(image, {24, 70}, out);
  EXPECT_NE(out.find("\x1b[1;1H\x1b[0;37;40mf"), std::string::npos) << out;
  EXPECT_NE(out.find("\x1b[5;40He"), std::string::npos) << out;
  EXPECT_NE(out.find("\x1b[10;2Hr"), std::string::npos) << out;
  EXPECT_NE(out.find('e'), std::string::npos);
  EXPECT_EQ(out.find('x'), std::string::npos);
  EXPECT_EQ(out.find('y'), std::string::npos);
  EXPECT_EQ(out.find('z'), std::string::npos);
  // The cursor is kept inside the terminal too.
  EXPECT_NE(out.find("\x1b[10;40H"), std::string::npos);
}

// After a character in the last column, terminals may hold the cursor there or wrap it, so its
// place can't be relied on and the next cell gets an address of its own.
TEST_F(PainterTest, CellAfterTheLastTerminalColumnIsAddressedAgain) {
  TerminalPainter narrow(1, 25, 3);
  Put(1, 3, 'a', 0x07);
  Put(2, 1, 'b', 0x07);
  std::string out;
  narrow.Paint(image, {2, 2}, out);
  EXPECT_EQ(out, "\x1b[1;3H\x1b[0;37;40ma\x1b[2;1Hb\x1b[0m");
}

TEST_F(PainterTest, ScreenBelowTheTopOfATallTerminalIsShifted) {
  TerminalPainter tall(16, 40, 80);
  Put(1, 1, 'T', 0x07);
  std::string out;
  tall.Paint(image, {25, 1}, out);
  // Screen row 1 is on terminal row 16, so the cursor's row 25 falls on 16 + 25 - 1 = 40.
  EXPECT_EQ(out, "\x1b[16;1H\x1b[0;37;40mT\x1b[0m\x1b[40;1H");
}

TEST_F(PainterTest, ShrunkTerminalForgetsHiddenCellsAndRepaintsThemWhenItGrows) {
  Put(3, 60, 'w', 0x07);
  Paint();
  painter.SetTerminalSize(25, 40);
  // Column 60 is now hidden and the cursor still fits, so nothing is due. The painter must drop
  // its record of the w here, or the unchanged image would give no reason to send it after growing
  // back.
  EXPECT_EQ(Paint(), "");
  painter.SetTerminalSize(25, 80);
  EXPECT_NE(Paint().find('w'), std::string::npos);
}

// The expected text is split after \x1b because a hex escape takes in every hex digit that
// follows: 7, 8 and D would otherwise become part of it.
TEST_F(PainterTest, TextWrittenByOthersKeepsTheCursor) {
  Paint({5, 1});
  painter.OutputMovedCursor();
  Put(1, 1, 'k', 0x07);
  // Painted around the other text: saved and restored, no cursor placement.
  EXPECT_EQ(Paint({5, 1}),
            "\x1b"
            "7\x1b[1;1H\x1b[0;37;40mk\x1b[0m\x1b"
            "8");
  // Until the program itself moves the cursor, a new position is ignored.
  EXPECT_EQ(Paint({9, 9}), "");
  painter.ProgramMovedCursor();
  EXPECT_EQ(Paint({9, 9}), "\x1b[9;9H");
}

TEST_F(PainterTest, ScrollMovesTheTerminalRowsAndThePaintedCopyAlike) {
  // Each row gets a letter of its own, so a painted copy left unshifted would differ from the
  // image in every row.
  for (int row = 1; row <= 24; ++row) Put(row, 1, static_cast<std::uint8_t>('A' + row % 26), 0x07);
  Paint();
  std::string out;
  painter.ScrollUp(1, 24, out);
  // In order: save the cursor, limit scrolling to rows 1 to 24, go to row 24, move down one line
  // to scroll, lift the limit, restore the cursor. Row 25 stays put.
  EXPECT_EQ(out,
            "\x1b"
            "7\x1b[1;24r\x1b[24;1H\x1b"
            "D\x1b[r\x1b"
            "8");
  image.ScrollUp(1, 24, 0x1F);
  // Only the freed bottom row goes out, as blanks in the fill colour.
  const std::string repaint = Paint();
  EXPECT_EQ(repaint.find("\x1b[24;1H\x1b[0;97;44m" + std::string(80, ' ')), 0u) << repaint;
  EXPECT_EQ(repaint.find('A'), std::string::npos);
}

TEST_F(PainterTest, ScrollOfRowsTheTerminalDoesNotShowSendsNothing) {
  TerminalPainter small(1, 10, 80);
  std::string out;
  small.ScrollUp(12, 24, out);
  EXPECT_EQ(out, "");
}

TEST_F(PainterTest, ForgettingWhatWasPaintedSendsEveryWrittenCellAgain) {
  Put(7, 8, 201, 0x3E);
  Put(9, 22, 'x', 0x3F);
  Paint();
  painter.ForgetPainted();
  const std::string again = Paint();
  EXPECT_NE(again.find("\x1b[7;8H"), std::string::npos) << again;
  EXPECT_NE(again.find("\x1b[9;22H"), std::string::npos) << again;
  EXPECT_EQ(Paint(), "");
}

TEST_F(PainterTest, MovedTheScreenScrollsTheViewFromItsLastRowAndPaintsAllThere) {
  TerminalPainter tall(1, 40, 80);
  Put(7, 8, 'w', 0x07);
  std::string out;
  tall.Paint(image, {20, 1}, out);
  out.clear();
  tall.MoveScreen(2, 14, out);
  // The scroll limit is lifted first and the cursor put on the last row, 40, because only there
  // does a line down scroll the whole terminal; two of them scroll by two.
  EXPECT_EQ(out,
            "\x1b[r\x1b[40;1H\x1b"
            "D\x1b"
            "D");
  out.clear();
  // Everything again, on the rows the screen has now.
  tall.Paint(image, {20, 1}, out);
  // With the screen's top on terminal row 14, row 7 is painted on 14 + 7 - 1 = 20 and the cursor's
  // row 20 is on 33.
  EXPECT_EQ(out, "\x1b[20;8H\x1b[0;37;40mw\x1b[0m\x1b[33;1H");
  EXPECT_EQ(tall.TerminalRowOf(19), 32);
  // Moved without a scroll, nothing is sent until the paint.
  out.clear();
  tall.MoveScreen(0, 1, out);
  EXPECT_EQ(out, "");
}

TEST(AsciiPainter, EveryCodeGoesOutBelow128AndTheFrameInTheLineDrawingSet) {
  ScreenImage image;
  for (int code = 0; code < 256; ++code) {
    const auto offset = static_cast<std::uint16_t>(code * 2);
    image.Write(offset, static_cast<std::uint8_t>(code));
    image.Write(static_cast<std::uint16_t>(offset + 1), 0x07);
  }
  TerminalPainter painter(1, 25, 80, GlyphSet::kAscii);
  std::string out;
  painter.Paint(image, {20, 1}, out);
  EXPECT_TRUE(std::none_of(out.begin(), out.end(),
                           [](char c) { return static_cast<unsigned char>(c) > 127; }));
  // The set is chosen around each run of frame glyphs and never left chosen.
  EXPECT_NE(out.find("\x1b(0"), std::string::npos);
  // The last switch to line drawing comes before the last switch back to ASCII, so text printed
  // later is not shown as frame pieces.
  EXPECT_LT(out.rfind("\x1b(0"), out.rfind("\x1b(B"));
}

struct GlyphCase {
  std::uint8_t code;
  AsciiGlyph glyph;
};

// The flag true means the letter is to be shown in the line drawing set, where l is the upper left
// corner. That set has single lines only, so double 201 and single 218 give the same glyph.
TEST(AsciiGlyphs, FramesBecomeLineDrawingAndSymbolsTheirNearestCharacter) {
  const GlyphCase cases[] = {
      {201, {'l', true}},  {187, {'k', true}},  {200, {'m', true}}, {188, {'j', true}},
      {205, {'q', true}},  {186, {'x', true}},  {181, {'u', true}}, {198, {'t', true}},
      {218, {'l', true}},  {196, {'q', true}},  {197, {'n', true}}, {177, {'a', true}},
      {219, {'#', false}}, {'A', {'A', false}}, {0, {' ', false}},  {130, {'e', false}},
      {248, {'o', false}},
  };
  for (const GlyphCase& c : cases) EXPECT_EQ(Cp437AsciiGlyph(c.code), c.glyph) << int{c.code};
  for (int code = 0; code < 256; ++code) {
    const AsciiGlyph glyph = Cp437AsciiGlyph(static_cast<std::uint8_t>(code));
    // Control codes must not come through: code 27 sent as it is would start an escape sequence.
    EXPECT_GE(glyph.character, 32) << code;
    EXPECT_LT(glyph.character, 127) << code;
  }
}

TEST(ScreenImageScroll, RangeBeyondTheScreenStaysInside) {
  ScreenImage image;
  image.Write(static_cast<std::uint16_t>(ScreenImage::CellIndex(25, 1) * 2), 'z');
  // Rows 0 to 30 are cut to 1 to 25, so the z moves up one row. The freed row counts as written,
  // which makes a painter send its blanks.
  image.ScrollUp(0, 30, 0x07);
  EXPECT_EQ(image.CharAt(24, 1), 'z');
  EXPECT_EQ(image.CharAt(25, 1), ' ');
  EXPECT_TRUE(image.Written(25, 80));
}

TEST(ScreenDump, ShowsGlyphRowsThenAttributeRows) {
  ScreenImage image;
  image.Write(0, 201);
  image.Write(1, 0x3E);
  image.Write(2, 'x');
  image.Write(3, 0x07);
  const std::string dump = ScreenDumpText(image);
  const std::string firstLine = dump.substr(0, dump.find('\n'));
  EXPECT_EQ(firstLine, "╔x" + std::string(78, ' '));
  // Skips the 25 glyph rows by their line ends, since a glyph such as ╔ takes several bytes and
  // rows differ in length.
  const std::size_t attributes = [&] {
    std::size_t at = 0;
    for (int line = 0; line < 25; ++line) at = dump.find('\n', at) + 1;
    return at;
  }();
  // 80 attributes of two hex digits and the line end make 161 characters; the 78 unwritten cells
  // read 00.
  EXPECT_EQ(dump.substr(attributes, 161), "3E07" + std::string(156, '0') + "\n");
  EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 50);
}

}  // namespace
}  // namespace tolvar
