// What a console shows of the screen image, cell by cell, so that a paint
// sends only the cells the program wrote and that changed since they were
// last sent. Cells it never wrote are never sent, so the console keeps what
// it showed there.
#pragma once

#include <array>
#include <functional>

#include "platform/screen_image.h"

namespace tolvar {

// A cell as a console shows it: character in bits 0 to 7, attribute in bits
// 8 to 15, or kOwnColors in their place when the cell never got an
// attribute of its own and shows in the console's own colours.
inline constexpr int kOwnColors = 0x100;
int ShownCellValue(const ScreenImage& image, int row, int column);

class ShownCells {
 public:
  ShownCells() { ForgetAll(); }

  // A run of cells of one row to send: columns first..last, 1-based.
  using SendRun = std::function<void(int row, int firstColumn, int lastColumn)>;

  // Calls `send` for every run of written cells within the first `rows` rows
  // and `columns` columns that differ from what was shown, then counts them
  // as shown.
  void Update(const ScreenImage& image, int rows, int columns, const SendRun& send);

  // Rows topRow..bottomRow of the console moved up by one line; the freed
  // bottom row shows nothing known.
  void ScrollUp(int topRow, int bottomRow);

  // Nothing shown is known any more: the next update sends every written cell.
  void ForgetAll() { shown_.fill(kUnknown); }

 private:
  static constexpr int kUnknown = -1;
  // Character and attribute of each shown cell, or kUnknown.
  std::array<int, kImageCells> shown_;
};

}  // namespace tolvar
