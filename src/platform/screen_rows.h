// Where the 25 screen rows lie on a console or terminal taller or shorter
// than 25 rows.
//
// At the start: its top 25 rows while the cursor is among them, otherwise
// the 25 rows that end at the cursor's row, so the window appears next to
// the prompt (it may cover older output, as on the PC).
//
// Continued after a stop, the shell has written below or over the window
// and may have scrolled it away: the rows are chosen afresh so that the
// cursor's row lies above the highest row the program wrote, scrolling the
// view up where the terminal has no room below; the window shows once,
// under the shell's last lines.
#pragma once

#include <algorithm>

#include "platform/screen_image.h"

namespace tolvar {

// `cursorRow`: the cursor's row on the console, 1-based. The console row
// (1-based) that shows screen row 1.
constexpr int ScreenTopRow(int cursorRow) {
  return cursorRow <= kImageRows ? 1 : cursorRow - kImageRows + 1;
}

struct ScreenPlacement {
  int topRow;       // the console row (1-based) that shows screen row 1, after the scroll
  int scrollLines;  // lines the view scrolls up first
  bool operator==(const ScreenPlacement&) const = default;
};

// `cursorRow`: the cursor's console row (1-based) now; `consoleRows`: the
// console's height; `highestWrittenRow`: the highest screen row holding a
// written cell, 0 for none (then the start rule holds). On a console of
// fewer than 25 rows the screen's top row is the console's first.
constexpr ScreenPlacement ScreenPlacementAfterContinue(int cursorRow, int consoleRows,
                                                       int highestWrittenRow) {
  consoleRows = std::max(consoleRows, 1);
  cursorRow = std::clamp(cursorRow, 1, consoleRows);
  // The screen rows the cursor may take above what was written.
  const int rowsForCursor = highestWrittenRow > 0 ? highestWrittenRow - 1 : kImageRows;
  const int top = std::max(1, cursorRow - rowsForCursor + 1);
  const int shownRows = std::min(kImageRows, consoleRows);
  const int scroll = std::max(0, top + shownRows - 1 - consoleRows);
  return {top - scroll, scroll};
}

// The highest and lowest screen rows holding a written cell; 0 and 0 for none.
struct WrittenRows {
  int highest = 0;
  int lowest = 0;
};
inline WrittenRows WrittenRowsOf(const ScreenImage& image) {
  WrittenRows rows;
  for (int row = 1; row <= kImageRows; ++row) {
    for (int column = 1; column <= kImageColumns; ++column) {
      if (!image.Written(row, column)) continue;
      if (rows.highest == 0) rows.highest = row;
      rows.lowest = row;
      break;
    }
  }
  return rows;
}

}  // namespace tolvar
