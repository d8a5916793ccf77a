/*
 * Checks that an update sends a console the written cells that differ from what it last received,
 * grouped into runs of neighbouring columns. Most tests write into a ScreenImage, pass it to a
 * ShownCells and compare the runs given to the callback. The ShownCells remembers what went out,
 * so the order of writes, updates and scrolls within a test matters. The last test covers the rule
 * for the screen's top row.
 */
#include "platform/shown_cells.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/screen_rows.h"

namespace tolvar {
namespace {

struct SentRun {
  int row;
  int first;
  int last;
  bool operator==(const SentRun&) const = default;
};

// Writes both bytes of a cell, the character at the even offset and the attribute after it, so the
// cell counts as written in both respects.
void Put(ScreenImage& image, int row, int column, char character, std::uint8_t attribute) {
  const auto offset = static_cast<std::uint16_t>(ScreenImage::CellIndex(row, column) * 2);
  image.Write(offset, static_cast<std::uint8_t>(character));
  image.Write(static_cast<std::uint16_t>(offset + 1), attribute);
}

// Each call also changes the record in `shown`, so a call whose result is ignored still decides
// what the next one sends.
std::vector<SentRun> Update(ShownCells& shown, const ScreenImage& image, int rows = kImageRows,
                            int columns = kImageColumns) {
  std::vector<SentRun> runs;
  shown.Update(image, rows, columns, [&](int row, int first, int last) {
    runs.push_back({row, first, last});
  });
  return runs;
}

TEST(ShownCells, SendsWrittenCellsInRunsAndNeverCellsNotWritten) {
  ScreenImage image;
  ShownCells shown;
  Put(image, 3, 10, 'a', 0x1F);
  Put(image, 3, 11, 'b', 0x1F);
  Put(image, 3, 13, 'c', 0x1F);  // column 12 never written: the console keeps it
  Put(image, 25, 80, 'z', 0x07);
  EXPECT_EQ(Update(shown, image), (std::vector<SentRun>{{3, 10, 11}, {3, 13, 13}, {25, 80, 80}}));
}

TEST(ShownCells, SendsOnlyWhatChangedSinceTheLastUpdate) {
  ScreenImage image;
  ShownCells shown;
  for (int column = 1; column <= 5; ++column) Put(image, 1, column, 'x', 0x07);
  Update(shown, image);
  EXPECT_TRUE(Update(shown, image).empty());
  Put(image, 1, 2, 'x', 0x07);  // stored again, the same: nothing to send
  Put(image, 1, 3, 'y', 0x07);
  Put(image, 1, 4, 'x', 0x70);  // only the colour changed
  EXPECT_EQ(Update(shown, image), (std::vector<SentRun>{{1, 3, 4}}));
}

TEST(ShownCells, ACellThatGetsItsFirstAttributeIsSentAgain) {
  ScreenImage image;
  ShownCells shown;
  const auto offset = static_cast<std::uint16_t>(ScreenImage::CellIndex(2, 5) * 2);
  image.Write(offset, 'q');  // the console's own colours
  EXPECT_EQ(Update(shown, image), (std::vector<SentRun>{{2, 5, 5}}));
  image.Write(static_cast<std::uint16_t>(offset + 1), 0x00);  // the same byte, now its own
  EXPECT_EQ(Update(shown, image), (std::vector<SentRun>{{2, 5, 5}}));
}

TEST(ShownCells, CellsBeyondASmallConsoleAreSentWhenItGrows) {
  ScreenImage image;
  ShownCells shown;
  Put(image, 2, 70, 'a', 0x07);
  Put(image, 20, 5, 'b', 0x07);
  // Ten rows by 40 columns leave out column 70 and row 20. Neither cell may be recorded as shown
  // here, or the full-size update below would skip it.
  EXPECT_TRUE(Update(shown, image, 10, 40).empty());
  EXPECT_EQ(Update(shown, image), (std::vector<SentRun>{{2, 70, 70}, {20, 5, 5}}));
}

TEST(ShownCells, AScrollMovesWhatWasShownAndForgetsTheFreedRow) {
  ScreenImage image;
  ShownCells shown;
  Put(image, 5, 1, 'a', 0x07);
  Put(image, 6, 1, 'b', 0x07);
  Update(shown, image);
  image.ScrollUp(1, 25, 0x07);
  // The record must scroll over the same rows as the image, or rows 4 and 5 would look changed and
  // be sent again.
  shown.ScrollUp(1, 25);
  // Rows 4 and 5 already show what moved there; the new row 25 is sent.
  const std::vector<SentRun> runs = Update(shown, image);
  // With no runs at all the loop below would pass without checking anything.
  ASSERT_FALSE(runs.empty());
  for (const SentRun& run : runs) EXPECT_EQ(run.row, 25);
}

TEST(ShownCells, ForgettingSendsEveryWrittenCellAgain) {
  ScreenImage image;
  ShownCells shown;
  Put(image, 7, 8, 'a', 0x07);
  Update(shown, image);
  shown.ForgetAll();
  EXPECT_EQ(Update(shown, image), (std::vector<SentRun>{{7, 8, 8}}));
}

// Up to row 25 the top stays at 1; after that it is the cursor row less 24, so 26 gives 2 and 50
// gives 26.
TEST(ScreenRows, TopRowsUntilTheCursorIsBelowThemThenTheRowsEndingAtIt) {
  const struct {
    int cursorRow;
    int top;
  } cases[] = {{1, 1}, {24, 1}, {25, 1}, {26, 2}, {50, 26}};
  for (const auto& c : cases) EXPECT_EQ(ScreenTopRow(c.cursorRow), c.top) << c.cursorRow;
}

}  // namespace
}  // namespace tolvar
