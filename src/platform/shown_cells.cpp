/*
 * Works out which cells of a new screen image a console still has to be sent, by comparing the
 * written ones with the values last counted as shown. Update stores each new value as it compares,
 * so the same image given twice sends nothing the second time. ScrollUp has to follow the
 * console's own scroll, or later comparisons meet the wrong rows.
 */
#include "platform/shown_cells.h"

#include <algorithm>

namespace tolvar {

int ShownCellValue(const ScreenImage& image, int row, int column) {
  const int attribute =
      image.AttributeWritten(row, column) ? image.AttributeAt(row, column) : kOwnColors;
  // 'A' (0x41) with attribute 0x1E gives 0x1E41; without an attribute it gives 0x10041, a value no
  // one-byte attribute can produce.
  return image.CharAt(row, column) | attribute << 8;
}

void ShownCells::Update(const ScreenImage& image, int rows, int columns, const SendRun& send) {
  rows = std::clamp(rows, 0, kImageRows);
  columns = std::clamp(columns, 0, kImageColumns);
  for (int row = 1; row <= rows; ++row) {
    int runStart = 0;
    // The extra column past the edge counts as unchanged, which closes and sends a run that
    // reaches the last column.
    for (int column = 1; column <= columns + 1; ++column) {
      bool changed = false;
      if (column <= columns && image.Written(row, column)) {
        const int value = ShownCellValue(image, row, column);
        int& shown = shown_[ScreenImage::CellIndex(row, column)];
        changed = shown != value;
        shown = value;
      }
      if (changed && runStart == 0) runStart = column;
      if (!changed && runStart != 0) {
        send(row, runStart, column - 1);
        runStart = 0;
      }
    }
  }
}

void ShownCells::ScrollUp(int topRow, int bottomRow) {
  topRow = std::max(topRow, 1);
  bottomRow = std::min(bottomRow, kImageRows);
  if (topRow > bottomRow) return;
  const auto rowStart = [this](int row) { return shown_.begin() + ScreenImage::CellIndex(row, 1); };
  std::copy(rowStart(topRow + 1), rowStart(bottomRow + 1), rowStart(topRow));
  std::fill(rowStart(bottomRow), rowStart(bottomRow + 1), kUnknown);
}

}  // namespace tolvar
