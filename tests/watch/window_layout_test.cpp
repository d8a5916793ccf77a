/*
 * Checks that the fixed screen positions keep the watch's lines off the window's frame.
 */
#include "watch/window_layout.h"

#include <gtest/gtest.h>

namespace tolvar {
namespace {

// Each line of a fixed length, with the place it is written.
struct PlacedLine {
  const char* name;
  ScreenPlace at;
  Int16 length;
};

TEST(WindowLayout, EveryLineOfTheWatchLiesInsideTheFrame) {
  const PlacedLine lines[] = {
      {"maker's line", kMakersLineAt, 25},
      {"free memory, up to 6 digits", kFreeMemoryLineAt, 26},
      {"testing line, up to a 6-character interval", kTestingLineAt, 38},
      {"status line", kStatusLineAt, 34},
  };
  for (const PlacedLine& line : lines) {
    SCOPED_TRACE(line.name);
    EXPECT_GT(line.at.row, kWindow.top);
    EXPECT_LT(line.at.row, kWindow.bottom);
    EXPECT_GT(line.at.column, kWindow.left);
    // The last character sits at column + length - 1, so 25 characters from column 10 would end in
    // column 34. The comparison is strict because kWindow.right is the frame itself.
    EXPECT_LT(line.at.column + line.length - 1, kWindow.right);
  }
  // Only the row is checked, as no fixed length is given for the name.
  EXPECT_GT(kFileNameRow, kWindow.top);
  EXPECT_LT(kFileNameRow, kWindow.bottom);
}

}  // namespace
}  // namespace tolvar
