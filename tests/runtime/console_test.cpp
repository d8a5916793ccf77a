// The console cursor, Locate, SetColors and the start rules.
#include <optional>
#include <vector>

#include "runtime/console_test_machine.h"

namespace tolvar {
namespace {

using std::nullopt;
using Value = std::optional<Int16>;

using ConsoleStart = ConsoleMachine;

TEST_F(ConsoleStart, TakesTheHardwareCursorAndLightGreyOnBlack) {
  // The start state is scripted before Start, which builds the run-time on pc as it then stands; a
  // cursor set later would not be the start cursor.
  pc.cursor = {9, 22};
  Start();
  EXPECT_EQ(console().CursorRow(), 9);
  EXPECT_EQ(console().CursorColumn(), 22);
  // The high half of the attribute is the background and the low half the foreground, so 7 on 0
  // reads 0x07.
  EXPECT_EQ(console().CurrentAttribute(), 0x07);
  EXPECT_EQ(console().ScreenWidth(), 80);
}

TEST_F(ConsoleStart, ACursorOnRow25CountsAsRow24UntilTheFirstOperationScrolls) {
  struct Case {
    const char* name;
    void (*operation)(ConsoleMachine&);
  };
  // Each first operation scrolls once; reading the cursor does not.
  const Case cases[] = {
      {"Locate", [](ConsoleMachine& m) { m.rt->console.Locate(3, 3); }},
      {"SetColors", [](ConsoleMachine& m) { m.rt->console.SetColors(7); }},
      {"PrintText", [](ConsoleMachine& m) { m.rt->console.PrintText(Text(m.rt->strings, "x")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a fresh machine, since the scroll is owed only once per start. Start then
    // rebuilds the run-time on it.
    pc = SimulatedPc();
    pc.cursor = {25, 10};
    // Rows count from 0 in the segment and each cell takes two bytes, the character first, so row
    // 24 begins at 23 * 80 * 2 = 3680.
    pc.segment[(23 * 80) * 2] = 'A';  // row 24, column 1
    pc.segment[(24 * 80) * 2] = 'Z';  // row 25, column 1
    Start();
    EXPECT_EQ(console().CursorRow(), 24);
    EXPECT_EQ(console().CursorColumn(), 10);
    EXPECT_EQ(pc.scrolls, 0);
    c.operation(*this);
    EXPECT_EQ(pc.scrolls, 1);
    // The single scroll carries the 'A' from row 24 to row 23 but leaves the 'Z' on row 25, so row
    // 25 takes no part in it.
    EXPECT_EQ(pc.CharAt(23, 1), 'A');
    EXPECT_EQ(pc.CharAt(25, 1), 'Z');
    // A second operation must not scroll again: the count stays at 1.
    console().SetColors(7);
    EXPECT_EQ(pc.scrolls, 1);
  }
}

TEST_F(ConsoleStart, TextOnRow25AtStartGoesToTheFreedRow24) {
  pc.cursor = {25, 1};
  Start();
  // The cursor counts as being on row 24, and printing first scrolls that row free. The five
  // characters then fill columns 1 to 5 and leave the cursor in column 6.
  Print("hello");
  EXPECT_EQ(pc.RowText(24).substr(0, 5), "hello");
  EXPECT_EQ(console().CursorRow(), 24);
  EXPECT_EQ(console().CursorColumn(), 6);
}

TEST_F(ConsoleStart, AFailingFirstOperationDoesNotScroll) {
  pc.cursor = {25, 1};
  // On the console the report's own line ends would scroll the view.
  pc.outputIsConsole = false;
  Start();
  // Row 26 is refused before the owed scroll is carried out, so a rejected call leaves the view as
  // it was.
  ExpectIllegalFunctionCall([&] { console().Locate(26, 1); });
  EXPECT_EQ(pc.scrolls, 0);
}

TEST_F(ConsoleStart, AnotherModeIsReplacedByThe25RowTextModeAndSetBackAtTheEnd) {
  struct Case {
    int mode;
    int rows;
    int columns;
    VideoAdapter adapter;
    int expectedMode;
  };
  // A start mode is replaced when it is graphics or has other than 25 rows. The replacement keeps
  // the width: 80 columns give mode 3, 40 columns give mode 1, and monochrome text or a monochrome
  // adapter gives mode 7.
  const Case cases[] = {
      {3, 43, 80, VideoAdapter::kEga, 3},            // text with 43 rows
      {3, 50, 80, VideoAdapter::kVga, 3},            // text with 50 rows
      {7, 43, 80, VideoAdapter::kEga, 7},            // monochrome text with 43 rows
      {6, 25, 80, VideoAdapter::kColorGraphics, 3},  // 640 x 200 graphics
      {4, 25, 40, VideoAdapter::kColorGraphics, 1},  // 320 x 200 graphics
      {0x13, 25, 40, VideoAdapter::kVga, 1},        {0x0F, 25, 80, VideoAdapter::kMonochrome, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    pc = SimulatedPc();
    pc.videoMode = c.mode;
    pc.videoRows = c.rows;
    pc.videoColumns = c.columns;
    pc.adapter = c.adapter;
    pc.cursor = {12, 30};
    Start();
    // The hardware cursor at 12, 30 is ignored here, because the text starts at the top left of
    // the mode that is still to be set.
    EXPECT_EQ(console().CursorRow(), 1);
    EXPECT_EQ(console().CursorColumn(), 1);
    // Start alone sets no mode; the change waits for the first operation, here Print.
    EXPECT_TRUE(pc.modeSets.empty());
    Print("ab");
    EXPECT_EQ(pc.modeSets, std::vector<int>{c.expectedMode});
    EXPECT_EQ(pc.CharAt(1, 1), 'a');
    EXPECT_EQ(console().ScreenWidth(), c.columns);
    console().Locate(2, 2);
    // The mode is replaced once only, so Locate after Print adds no second mode set.
    EXPECT_EQ(pc.modeSets.size(), 1u);
    EXPECT_EQ(pc.scrolls, 0);
    EXPECT_EQ(RunToExit(pc, [&] { console().NormalEnd(); }), 0);
    // The end appends the start mode, so 640 x 200 graphics gives {3, 6}. Text with 43 rows gives
    // {3, 3}: the number is the same, but the mode is still set again.
    EXPECT_EQ(pc.modeSets, (std::vector<int>{c.expectedMode, c.mode}));
  }
}

TEST_F(ConsoleStart, A25RowTextModeIsKeptAndNotSetAtTheEnd) {
  for (const int mode : {3, 7, 1}) {
    pc = SimulatedPc();
    pc.videoMode = mode;
    // Mode 1 is 40 columns wide, so the width has to be scripted along with the mode to give a
    // consistent start state.
    pc.videoColumns = mode == 1 ? 40 : 80;
    Start();
    Print("x");
    EXPECT_EQ(RunToExit(pc, [&] { console().NormalEnd(); }), 0);
    EXPECT_TRUE(pc.modeSets.empty()) << mode;
  }
}

using ConsoleLocate = ConsoleMachine;

TEST_F(ConsoleLocate, AcceptedPlacesMoveBothCursors) {
  struct Case {
    Value row;
    Value column;
    int expectedRow;
    int expectedColumn;
  };
  const Case cases[] = {
      {25, 1, 25, 1},
      {1, 80, 1, 80},
      {13, 40, 13, 40},
      {5, nullopt, 5, 22},  // an omitted column keeps the current one
      {nullopt, 7, 9, 7},   // an omitted row keeps the current one
      {nullopt, nullopt, 9, 22},
  };
  for (const Case& c : cases) {
    pc = SimulatedPc();
    pc.cursor = {9, 22};
    Start();
    console().Locate(c.row, c.column);
    EXPECT_EQ(console().CursorRow(), c.expectedRow);
    EXPECT_EQ(console().CursorColumn(), c.expectedColumn);
    // The hardware cursor must follow at once, not only the position the console keeps for itself.
    EXPECT_EQ(pc.cursor, (CursorPosition{c.expectedRow, c.expectedColumn}));
  }
}

TEST_F(ConsoleLocate, PlacesOutsideTheScreenStopAndMoveNothing) {
  struct Case {
    Value row;
    Value column;
  };
  // Rows run from 1 to 25 and columns from 1 to 80. A value given alone is checked too, as in
  // {nullopt, 0} and {30, nullopt}, and 256 must not slip through by being cut to a byte.
  const Case cases[] = {
      {26, 1},  {13, 0},  {13, -1},     {0, 1},        {-1, 1},          {13, 81},
      {256, 1}, {1, 256}, {nullopt, 0}, {30, nullopt}, {-32768, -32768},
  };
  for (const Case& c : cases) {
    pc = SimulatedPc();
    pc.cursor = {9, 22};
    Start();
    // The report begins with a line end, so from row 9 its text lands on row 10.
    ExpectIllegalFunctionCall([&] { console().Locate(c.row, c.column); });
    EXPECT_EQ(console().CursorRow(), 9);
    EXPECT_EQ(console().CursorColumn(), 22);
    // The report starts at the hardware cursor, which had not moved.
    EXPECT_EQ(pc.RowText(10).substr(0, 21), "Illegal function call");
  }
}

TEST_F(ConsoleLocate, ColumnsFollowTheWidthOfA40ColumnMode) {
  pc.videoMode = 1;
  pc.videoColumns = 40;
  Start();
  console().Locate(3, 40);
  EXPECT_EQ(pc.cursor, (CursorPosition{3, 40}));
  ExpectIllegalFunctionCall([&] { console().Locate(3, 41); });
  EXPECT_EQ(console().CursorColumn(), 40);
  // The report line runs past the 40 columns into the next row.
  EXPECT_EQ(pc.RowText(4), "Illegal function call in module TOLVAR  ");
  // The text up to the module name takes 38 columns and two of the three blanks fill row 4. The
  // third blank therefore opens row 5.
  EXPECT_EQ(pc.RowText(5).substr(0, 12), " at address ");
}

TEST_F(ConsoleLocate, CancelsAPendingWrap) {
  pc.cursor = {3, 1};
  Start();
  // From column 1, 80 letters fill row 3 exactly. The move to row 4 is held back until another
  // character comes, and Locate has to drop it.
  Print(Letters(80));
  console().Locate(10, 10);
  Print("z");
  EXPECT_EQ(pc.CharAt(10, 10), 'z');
  EXPECT_EQ(pc.CharAt(4, 1), 0);
  EXPECT_EQ(console().CursorColumn(), 11);
}

TEST_F(ConsoleLocate, OmittedValuesAfterAFullLineKeepWhereTheNextCharacterWouldGo) {
  struct Case {
    Value row;
    Value column;
    int expectedRow;
    int expectedColumn;
  };
  // After the full row 3 the next character would go to row 4, column 1, and omitted values are
  // taken from there. So {nullopt, 5} gives 4, 5 and {7, nullopt} gives 7, 1.
  const Case cases[] = {{nullopt, 5, 4, 5}, {7, nullopt, 7, 1}, {nullopt, nullopt, 4, 1}};
  for (const Case& c : cases) {
    pc = SimulatedPc();
    pc.cursor = {3, 1};
    Start();
    Print(Letters(80));
    console().Locate(c.row, c.column);
    EXPECT_EQ(pc.cursor, (CursorPosition{c.expectedRow, c.expectedColumn}));
    EXPECT_EQ(console().CursorRow(), c.expectedRow);
    EXPECT_EQ(console().CursorColumn(), c.expectedColumn);
  }
}

using ConsoleColors = ConsoleMachine;

// The arguments of one SetColors call, in its order. A missing value stands for an omitted
// argument, and the defaults let {15} mean a foreground alone.
struct ColorCall {
  Value foreground;
  Value background = nullopt;
  Value border = nullopt;
};

// The order of the calls matters, because an omitted value keeps what an earlier call set.
void SetAll(Console& console, const std::vector<ColorCall>& calls) {
  for (const ColorCall& call : calls)
    console.SetColors(call.foreground, call.background, call.border);
}

TEST_F(ConsoleColors, ColourNumbersMakeTheAttribute) {
  struct Case {
    std::vector<ColorCall> calls;
    std::uint8_t attribute;
  };
  // The attribute is the foreground's low four bits, the background's low three bits times 16, and
  // 0x80 for a foreground of 16 or more. For {20, 9} that is 4 + 0x10 + 0x80 = 0x94.
  const Case cases[] = {
      {{{14, 3}, {15}}, 0x3F},
      {{{14, 3}, {0}}, 0x30},
      {{{7, 0}}, 0x07},
      {{{20, 9}}, 0x94},  // blinking, background 9 shows as 1
      {{{14, 3}, {nullopt, 5}}, 0x5E},
      {{{nullopt, nullopt, 4}}, 0x07},
      {{{31, 15}}, 0xFF},
      {{{16, 8}}, 0x80},
  };
  for (const Case& c : cases) {
    pc = SimulatedPc();
    Start();
    SetAll(console(), c.calls);
    EXPECT_EQ(console().CurrentAttribute(), c.attribute);
    Print("x");
    EXPECT_EQ(pc.AttributeAt(1, 1), c.attribute);
  }
}

TEST_F(ConsoleColors, TextAlreadyOnTheScreenKeepsItsColours) {
  Start();
  console().SetColors(14, 1);
  Print("a");
  console().SetColors(2, 0);
  Print("b");
  EXPECT_EQ(pc.AttributeAt(1, 1), 0x1E);
  EXPECT_EQ(pc.AttributeAt(1, 2), 0x02);
}

TEST_F(ConsoleColors, ValuesOutOfRangeStopAndChangeNothing) {
  // Omitting all three values is an error too. In {7, 16, 0} and {7, 0, 256} valid values stand
  // beside a bad one, and those must not take effect either.
  const ColorCall cases[] = {
      {nullopt, nullopt, nullopt},
      {32},
      {nullopt, 16},
      {nullopt, nullopt, 16},
      {-1},
      {256},
      {nullopt, -1},
      {nullopt, nullopt, -1},
      {7, 0, 256},
      {7, 16, 0},
  };
  for (const ColorCall& c : cases) {
    pc = SimulatedPc();
    pc.adapter = VideoAdapter::kColorGraphics;
    Start();
    console().SetColors(14, 3, 1);
    // The setup call has already set a border, so the list is emptied to show only what the
    // refused call does.
    pc.borderColors.clear();
    ExpectIllegalFunctionCall([&] { console().SetColors(c.foreground, c.background, c.border); });
    EXPECT_EQ(console().CurrentAttribute(), 0x3E);
    EXPECT_TRUE(pc.borderColors.empty());
    // The values kept are still the old ones.
    console().SetColors(nullopt, nullopt, 2);
    // The border comes out as a plain 2 because the kept background 3 is below 8; from 8 on it
    // would be 18.
    EXPECT_EQ(pc.borderColors, std::vector<int>{2});
  }
}

TEST_F(ConsoleColors, MonochromeTextOnAnEgaShowsOnlyNormalOrReverseVideo) {
  struct Case {
    VideoAdapter adapter;
    int mode;
    ColorCall call;
    std::uint8_t attribute;
  };
  // In mode 7 on an EGA the background bits become 7 only if the foreground's low three bits are 0
  // and the background's are 7; otherwise they become 0. Brightness and blinking stay: {8, 15}
  // gives 0x78 and {16, 7} gives 0xF0. The last three cases use the ordinary rule.
  const Case cases[] = {
      {VideoAdapter::kEga, 7, {7, 1}, 0x07},        {VideoAdapter::kEga, 7, {0, 7}, 0x70},
      {VideoAdapter::kEga, 7, {8, 15}, 0x78},       {VideoAdapter::kEga, 7, {16, 7}, 0xF0},
      {VideoAdapter::kEga, 7, {1, 7}, 0x01},        {VideoAdapter::kEga, 7, {0, 6}, 0x00},
      {VideoAdapter::kEga, 3, {7, 1}, 0x17},        {VideoAdapter::kVga, 7, {7, 1}, 0x17},
      {VideoAdapter::kMonochrome, 7, {7, 1}, 0x17},
  };
  for (const Case& c : cases) {
    pc = SimulatedPc();
    pc.adapter = c.adapter;
    pc.videoMode = c.mode;
    Start();
    console().SetColors(c.call.foreground, c.call.background);
    // The failure message dereferences the foreground, so every case in this table must give one.
    EXPECT_EQ(console().CurrentAttribute(), c.attribute)
        << static_cast<int>(c.adapter) << " mode " << c.mode << " " << *c.call.foreground;
  }
}

TEST_F(ConsoleColors, ColourGraphicsAndMonochromeAdaptersGetTheBorderAndBrightFlag) {
  struct Case {
    VideoAdapter adapter;
    std::vector<ColorCall> calls;
    std::vector<int> borders;
  };
  // The value set is the border plus 16 when the background is 8 or more: border 4 with background
  // 9 gives 20. Both parts are remembered, so the third case sets 2, then 18, then 18 again for a
  // call that names only the foreground. EGA and VGA get no border call at all.
  const Case cases[] = {
      {VideoAdapter::kColorGraphics, {{7, 0, 4}}, {4}},
      {VideoAdapter::kColorGraphics, {{7, 9, 4}}, {20}},
      {VideoAdapter::kColorGraphics, {{nullopt, nullopt, 2}, {7, 8}, {15}}, {2, 18, 18}},
      {VideoAdapter::kMonochrome, {{7, 15, 15}}, {31}},
      {VideoAdapter::kMonochrome, {{7}}, {0}},
      {VideoAdapter::kEga, {{7, 9, 4}}, {}},
      {VideoAdapter::kVga, {{7, 9, 4}}, {}},
  };
  for (const Case& c : cases) {
    pc = SimulatedPc();
    pc.adapter = c.adapter;
    Start();
    SetAll(console(), c.calls);
    EXPECT_EQ(pc.borderColors, c.borders) << static_cast<int>(c.adapter);
  }
}

}  // namespace
}  // namespace tolvar
