/*
 * Draws windows with ExplodeWindow on a simulated machine and checks the growth stages, the
 * finished picture, the shadow, the title and the mouse calls. WindowCall holds one set of
 * arguments, by default those of the program's own window, and each test changes only what it is
 * about. StageWatchingPc records the window's extent and the length of each pause, while the other
 * rigs are judged by the characters and attributes left on the screen. FillPattern goes before the
 * call where a test needs to know what lay underneath.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window/stage_watching_pc.h"
#include "window/window_rig.h"

namespace tolvar {
namespace {

// One unit is 54925 / 44 + 1 = 1249 microseconds on the simulated clock.
constexpr std::uint64_t kStagePause = 25 * 1249;

// The arguments of one ExplodeWindow call, held in variables as a caller's.
struct WindowCall {
  Int16 top = 7, left = 8, bottom = 17, right = 72;
  // shadow also carries a result: ExplodeWindow may write a reduced value back into it, so a test
  // that wants to see this keeps its WindowCall in a variable.
  Int16 style = 2, frameAttribute = 0x3E, shadow = 1;
  std::string title = "Tolvar 1.0";
  Int16 titleAttribute = 0x3E;

  template <typename Rig>
  void On(Rig& rig) {
    const Text text = rig.MakeText(title);
    rig.toolkit.ExplodeWindow(top, left, bottom, right, style, frameAttribute, shadow, text,
                              titleAttribute);
  }
};

TEST(ExplodingWindow, TheProgramsWindowGrowsInSixStagesEachFollowedByAPause) {
  WindowRig<StageWatchingPc> rig;
  WindowCall{}.On(rig);
  // Growth starts near the centre, row 12 and column 40. Left and right then move 7 columns a
  // stage and top and bottom 2 rows, each stopping at its final place: left runs 40, 33, 26, 19,
  // 12 and then 8 instead of 5, while top reaches 7 by the fourth stage.
  EXPECT_EQ(rig.pc.pauses, (std::vector<StagePause>{{{12, 40, 14, 42}, kStagePause},
                                                    {{10, 33, 16, 49}, kStagePause},
                                                    {{8, 26, 17, 56}, kStagePause},
                                                    {{7, 19, 17, 63}, kStagePause},
                                                    {{7, 12, 17, 70}, kStagePause},
                                                    {{7, 8, 17, 72}, kStagePause}}));
  EXPECT_EQ(rig.pc.tickWaits, 2);  // calibrated once for the whole call
}

TEST(ExplodingWindow, TheProgramsWindowMatchesTheStartUpPicture) {
  WindowRig rig;
  FillPattern(rig.pc);
  WindowCall{}.On(rig);
  const std::vector<std::string> expected = ReadPicture("startup_window.txt");
  const std::vector<std::string> actual = ScreenPicture(rig.pc);
  ASSERT_EQ(expected.size(), 50u);
  for (std::size_t line = 0; line < expected.size(); ++line) {
    EXPECT_EQ(actual[line], expected[line])
        << (line < 25 ? "characters of row " : "attributes of row ") << line % 25 + 1;
  }
}

TEST(ExplodingWindow, TheTitleSitsBetweenItsBracketsAndTheShadowKeepsTheCharactersUnderIt) {
  WindowRig rig;
  FillPattern(rig.pc);
  WindowCall{}.On(rig);
  // The left bracket stands two columns right of the frame's left edge, the title follows at
  // column 11, and its 10 characters put the right bracket at 21. RowText counts from 0, so index
  // 10 is column 11.
  EXPECT_EQ(rig.pc.CharAt(7, 10), 181);
  EXPECT_EQ(rig.pc.RowText(7).substr(10, 10), "Tolvar 1.0");
  EXPECT_EQ(rig.pc.CharAt(7, 21), 198);
  // The shadow falls down and to the left: two columns beside the window from one row below its
  // top, then the row under it as far as column 69.
  for (int row = 8; row <= 18; ++row) {
    for (const int column : {6, 7}) {
      EXPECT_EQ(rig.pc.AttributeAt(row, column), 1) << row << "," << column;
      EXPECT_EQ(rig.pc.CharAt(row, column), PatternCharAt(row, column));
    }
  }
  for (int column = 6; column <= 69; ++column) {
    EXPECT_EQ(rig.pc.AttributeAt(18, column), 1) << column;
    EXPECT_EQ(rig.pc.CharAt(18, column), PatternCharAt(18, column));
  }
  // Just past either end of the shadow the background attribute is unchanged.
  EXPECT_EQ(rig.pc.AttributeAt(18, 70), 0x07);
  EXPECT_EQ(rig.pc.AttributeAt(7, 7), 0x07);
}

struct ShadowCase {
  const char* what;
  Int16 shadow;
  Int16 afterwards;  // the caller's variable after the call
  bool shadowed;
  std::uint8_t shadowAttribute;
  std::size_t pauses;
  int tickWaits;
};

TEST(ExplodingWindow, TheShadowArgumentPicksTheShadowAndWhetherTheWindowGrows) {
  // Bit 0x100 draws the window at once and cuts the variable to its low 8 bits, so 0x100 becomes 0
  // and leaves no shadow, while -1 becomes 255. Without that bit the variable stays as it was, and
  // any value other than 0 casts a shadow: 0x200 does so with attribute 0, its low 8 bits.
  const ShadowCase cases[] = {
      {"no shadow", 0, 0, false, 0, 6, 2},
      {"at once without shadow", 0x100, 0, false, 0, 0, 0},
      {"at once with shadow 1", 0x101, 1, true, 1, 0, 0},
      {"at once keeps only the low 8 bits", -1, 255, true, 255, 0, 0},
      {"growing, shadow from the low 8 bits", 0x200, 0x200, true, 0, 6, 2},
      {"growing with shadow 1", 1, 1, true, 1, 6, 2},
  };
  const std::vector<std::string> picture = ReadPicture("startup_window.txt");
  for (const ShadowCase& c : cases) {
    SCOPED_TRACE(c.what);
    WindowRig<StageWatchingPc> rig;
    FillPattern(rig.pc);
    WindowCall call;
    call.shadow = c.shadow;
    call.On(rig);
    EXPECT_EQ(call.shadow, c.afterwards);
    EXPECT_EQ(rig.pc.pauses.size(), c.pauses);
    EXPECT_EQ(rig.pc.tickWaits, c.tickWaits);
    // The window's own cells are those of the picture; the shadow's cells
    // differ from it at most in their attribute.
    std::vector<std::string> actual = ScreenPicture(rig.pc);
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(actual[row - 1], picture[row - 1]) << row;
    // The shadow's L shape in two blocks that do not overlap: the side columns down to row 18,
    // then the rest of row 18.
    std::vector<Cell> shadowCells = BlockCells(8, 6, 18, 7);
    for (const Cell& cell : BlockCells(18, 8, 18, 69)) shadowCells.push_back(cell);
    for (const Cell& cell : shadowCells) {
      EXPECT_EQ(rig.pc.AttributeAt(cell.row, cell.column), c.shadowed ? c.shadowAttribute : 0x07)
          << cell.row << "," << cell.column;
      // The picture was taken with shadow 1. Once a shadow cell's own attribute has been checked,
      // its two hex digits are set to the picture's so that whole rows can be compared.
      actual[25 + cell.row - 1].replace((cell.column - 1) * 2, 2, "01");
    }
    for (int row = 1; row <= 25; ++row) {
      EXPECT_EQ(actual[25 + row - 1], picture[25 + row - 1]) << row;
    }
  }
}

struct TitleCase {
  const char* what;
  Int16 right;
  std::size_t length;
  bool drawn;
};

TEST(ExplodingWindow, ATitleIsDrawnOnlyWhenItAndItsBracketsFitBetweenTheCorners) {
  // The limit is 2 x half-width - 3, with the half-width rounded down: (72 - 8) / 2 and (73 - 8) /
  // 2 are both 32, so 61 characters fit in either window.
  const TitleCase cases[] = {
      {"empty", 72, 0, false},
      {"one character", 72, 1, true},
      {"61 characters fit half-width 32", 72, 61, true},
      {"62 do not", 72, 62, false},
      {"odd width, 61 still fit", 73, 61, true},
      {"odd width, 62 do not", 73, 62, false},
  };
  for (const TitleCase& c : cases) {
    SCOPED_TRACE(c.what);
    WindowRig rig;
    WindowCall call;
    call.right = c.right;
    call.title = std::string(c.length, 'T');
    call.On(rig);
    const std::string top = rig.pc.RowText(7);
    if (c.drawn) {
      EXPECT_EQ(rig.pc.CharAt(7, 10), 181);
      EXPECT_EQ(top.substr(10, c.length), call.title);
      EXPECT_EQ(rig.pc.CharAt(7, static_cast<int>(11 + c.length)), 198);
    } else {
      // A title that does not fit leaves no brackets either: columns 9 to right - 1 are all the
      // frame's double line.
      EXPECT_EQ(top.substr(8, c.right - 9), std::string(c.right - 9, '\xCD'));
    }
  }
}

TEST(ExplodingWindow, TheLongestTitleEndsOnTheCornerForAnEvenSpanAndInsideItForAnOdd) {
  // The right bracket goes to column 11 + 61 = 72. With right at 72 it replaces the corner; with
  // right at 73 the corner, character 187, survives beside it.
  const struct {
    const char* what;
    Int16 right;
    int bracketColumn;
    std::uint8_t cornerCharacter;
  } cases[] = {
      {"even: right - left = 64", 72, 72, 198},
      {"odd: right - left = 65", 73, 72, 187},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WindowRig rig;
    WindowCall call;
    call.right = c.right;
    call.title = std::string(61, 'T');  // 2 x 32 - 3, the longest for half-width 32
    call.On(rig);
    EXPECT_EQ(rig.pc.CharAt(7, c.bracketColumn), 198);
    EXPECT_EQ(rig.pc.CharAt(7, c.right), c.cornerCharacter);
  }
}

TEST(ExplodingWindow, TheBracketsFollowTheWholeStyleValue) {
  // The frame goes by the low 8 bits of the style, the brackets by the full value. So 0x102 has
  // the corner of style 2, 201, but blanks for brackets. Style 42 also gets blanks, and its corner
  // is character 42 itself.
  const struct {
    Int16 style;
    std::uint8_t left, right, topLeftCorner;
  } cases[] = {
      {1, 180, 195, 218},   {2, 181, 198, 201},   {3, 181, 198, 213},
      {4, 180, 195, 214},   {0x101, 32, 32, 218},  // framed in style 1, blank brackets
      {0x102, 32, 32, 201}, {42, 32, 32, 42},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    WindowRig rig;
    WindowCall call;
    call.style = c.style;
    call.On(rig);
    EXPECT_EQ(rig.pc.CharAt(7, 8), c.topLeftCorner);
    EXPECT_EQ(rig.pc.CharAt(7, 10), c.left);
    EXPECT_EQ(rig.pc.CharAt(7, 21), c.right);
    EXPECT_EQ(rig.pc.AttributeAt(7, 10), 0x3E);
  }
}

TEST(ExplodingWindow, TheTitleTakesItsOwnAttributeAndTheBracketsTheFrames) {
  WindowRig rig;
  WindowCall call;
  call.titleAttribute = 0x4F;
  call.On(rig);
  EXPECT_EQ(rig.pc.AttributeAt(7, 10), 0x3E);
  // The title's 10 characters fill columns 11 to 20, between the brackets at 10 and 21.
  for (int column = 11; column <= 20; ++column) EXPECT_EQ(rig.pc.AttributeAt(7, column), 0x4F);
  EXPECT_EQ(rig.pc.AttributeAt(7, 21), 0x3E);
}

TEST(ExplodingWindow, AWindowTallerThanWideGrowsOneColumnASidePerStage) {
  WindowRig<StageWatchingPc> rig;
  WindowCall call;
  // Here the height sets the number of stages: top needs five steps of 2 to get from 12 to 2,
  // while left has only 3 columns to go and waits at 30 from the fourth stage on.
  call.top = 2, call.left = 30, call.bottom = 22, call.right = 36, call.shadow = 0;
  call.title = "";
  call.On(rig);
  EXPECT_EQ(rig.pc.pauses, (std::vector<StagePause>{{{12, 33, 14, 35}, kStagePause},
                                                    {{10, 32, 16, 36}, kStagePause},
                                                    {{8, 31, 18, 36}, kStagePause},
                                                    {{6, 30, 20, 36}, kStagePause},
                                                    {{4, 30, 22, 36}, kStagePause},
                                                    {{2, 30, 22, 36}, kStagePause}}));
}

// Logs mouse calls and the first and last store around them.
struct MouseLoggingPc : SimulatedPc {
  std::vector<std::string> log;
  void HideMouseCursor() override {
    log.push_back("hide");
    SimulatedPc::HideMouseCursor();
  }
  void ShowMouseCursor() override {
    log.push_back("show");
    SimulatedPc::ShowMouseCursor();
  }
  void WriteScreen(std::uint16_t offset, std::uint8_t value) override {
    // A run of stores leaves a single entry, so a cursor shown again halfway through the drawing
    // would split it and lengthen the log.
    if (log.empty() || log.back() != "store") log.push_back("store");
    SimulatedPc::WriteScreen(offset, value);
  }
};

TEST(ExplodingWindow, TheMouseCursorIsHiddenForAllTheDrawing) {
  const struct {
    const char* what;
    Int16 shadow;
    std::string title;
  } cases[] = {
      {"growing with a title", 1, "Tolvar 1.0"},
      {"at once", 0x101, "Tolvar 1.0"},
      {"without a title", 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WindowRig<MouseLoggingPc> rig;
    rig.pc.mouseVector = true;
    Int16 status = 0;
    // The toolkit calls the driver for hiding and showing only after this reset; the mouse vector
    // alone is not enough.
    rig.toolkit.ResetMouse(status);
    WindowCall call;
    call.shadow = c.shadow;
    call.title = c.title;
    call.On(rig);
    EXPECT_EQ(rig.pc.log, (std::vector<std::string>{"hide", "store", "show"}));
  }
}

TEST(ExplodingWindow, WithoutAMouseTheDriverIsNeverCalled) {
  WindowRig rig;
  // The vector is set but ResetMouse is not called, so the window must be drawn without a hide or
  // a show.
  rig.pc.mouseVector = true;
  WindowCall{}.On(rig);
  EXPECT_EQ(rig.pc.mouseHides, 0);
  EXPECT_EQ(rig.pc.mouseShows, 0);
}

TEST(ExplodingWindow, OnTheColourGraphicsAdapterTheWholeWindowIsStoredInRetraces) {
  WindowRig rig;
  MakeColorGraphicsAdapter(rig.pc);
  WindowCall{}.On(rig);
  EXPECT_EQ(rig.display.RetracePort(), kColorStatusPort);
  EXPECT_GT(rig.pc.storesWithInterruptsDisabled, 0);
  EXPECT_EQ(rig.pc.interruptDepth, 0);
  // Waiting for retraces changes when the bytes are stored, not which ones: the corner and title
  // match those drawn on the default display.
  EXPECT_EQ(rig.pc.CharAt(7, 8), 201);
  EXPECT_EQ(rig.pc.RowText(7).substr(10, 10), "Tolvar 1.0");
}

}  // namespace
}  // namespace tolvar
