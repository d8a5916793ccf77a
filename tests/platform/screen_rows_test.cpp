#include "platform/screen_rows.h"

#include <gtest/gtest.h>

namespace tolvar {
namespace {

// The window's frame starts on screen row 7, so the cursor may take screen
// rows 1 to 6 above it.
constexpr int kWindowTop = 7;

TEST(ScreenRowsAfterContinue, TheCursorsRowLiesAboveWhatWasWrittenAndTheScreenFits) {
  const struct {
    const char* name;
    int cursorRow;
    int terminalRows;
    int highestWritten;
    ScreenPlacement placement;
  } cases[] = {
      // A terminal of 25 rows: the screen is all of it.
      {"cursor on row 1", 1, 25, kWindowTop, {1, 0}},
      {"cursor on row 6, just above the window", 6, 25, kWindowTop, {1, 0}},
      {"cursor on row 7 scrolls one line", 7, 25, kWindowTop, {1, 1}},
      {"cursor on the last row", 25, 25, kWindowTop, {1, 19}},
      // Taller: the screen goes down with the cursor while it fits, then
      // the view scrolls.
      {"tall, cursor near the top: the screen at the top", 6, 50, kWindowTop, {1, 0}},
      {"tall, cursor on row 7: the screen one row down", 7, 50, kWindowTop, {2, 0}},
      {"tall, the screen's last row on the terminal's last", 31, 50, kWindowTop, {26, 0}},
      {"tall, one row more scrolls one line", 32, 50, kWindowTop, {26, 1}},
      {"tall, cursor on the last row", 50, 50, kWindowTop, {26, 19}},
      // Shorter: the screen starts on the terminal's first row, as at the start.
      {"short, cursor on row 6", 6, 20, kWindowTop, {1, 0}},
      {"short, cursor on row 7", 7, 20, kWindowTop, {1, 1}},
      {"short, cursor on the last row", 20, 20, kWindowTop, {1, 14}},
      // What was written decides where the cursor may be.
      {"written from row 10: the cursor on row 9", 12, 25, 10, {1, 3}},
      {"written from row 1: the cursor above the screen", 3, 25, 1, {1, 3}},
      // Nothing written: the start rule.
      {"nothing written, cursor on row 25", 25, 25, 0, {1, 0}},
      {"nothing written, tall, cursor on row 40", 40, 50, 0, {16, 0}},
      // A report beyond the terminal counts as its last row.
      {"cursor below the terminal", 30, 25, kWindowTop, {1, 19}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScreenPlacementAfterContinue(c.cursorRow, c.terminalRows, c.highestWritten),
              c.placement)
        << c.name;
  }
}

TEST(ScreenRowsAfterContinue, NothingWrittenIsTheStartRule) {
  for (int cursorRow : {1, 25, 26, 50}) {
    EXPECT_EQ(ScreenPlacementAfterContinue(cursorRow, 50, 0).topRow, ScreenTopRow(cursorRow))
        << cursorRow;
  }
}

TEST(ScreenRowsWritten, TheHighestAndLowestRowsHoldingAWrittenCell) {
  ScreenImage image;
  EXPECT_EQ(WrittenRowsOf(image).highest, 0);
  EXPECT_EQ(WrittenRowsOf(image).lowest, 0);
  // One cell at the end of row 7, one at the start of row 18.
  image.Write(static_cast<std::uint16_t>(ScreenImage::CellIndex(7, 80) * 2), 'x');
  image.Write(static_cast<std::uint16_t>(ScreenImage::CellIndex(18, 1) * 2 + 1), 0x07);
  EXPECT_EQ(WrittenRowsOf(image).highest, 7);
  EXPECT_EQ(WrittenRowsOf(image).lowest, 18);
}

}  // namespace
}  // namespace tolvar
