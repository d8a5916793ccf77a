// Where the 25 screen rows lie on a console or terminal taller or shorter
// than 25 rows: its top 25 rows while the cursor is among them, otherwise
// the 25 rows that end at the cursor's row, so the window appears next to
// the prompt.
#pragma once

#include "platform/screen_image.h"

namespace tolvar {

// `cursorRow`: the cursor's row on the console, 1-based. The console row
// (1-based) that shows screen row 1.
constexpr int ScreenTopRow(int cursorRow) {
  return cursorRow <= kImageRows ? 1 : cursorRow - kImageRows + 1;
}

}  // namespace tolvar
