#include "platform/windows/console_screen.h"

#include <algorithm>
#include <vector>

#include "platform/cp437.h"
#include "platform/screen_rows.h"

namespace tolvar {

ConsoleScreen::ConsoleScreen(HANDLE output) : handle_(output) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!Present() || !GetConsoleScreenBufferInfo(handle_, &info)) {
    handle_ = INVALID_HANDLE_VALUE;
    return;
  }
  consoleAttribute_ = info.wAttributes;
  const SMALL_RECT window = info.srWindow;
  const int windowRows = window.Bottom - window.Top + 1;
  const int windowColumns = window.Right - window.Left + 1;
  const int cursorRow = std::clamp(info.dwCursorPosition.Y - window.Top + 1, 1, windowRows);
  const int cursorColumn = std::clamp(info.dwCursorPosition.X - window.Left + 1, 1, windowColumns);
  const int topRow = ScreenTopRow(cursorRow);
  origin_ = {window.Left, static_cast<SHORT>(window.Top + topRow - 1)};
  rows_ = std::min(kImageRows, windowRows - topRow + 1);
  columns_ = std::min(kImageColumns, windowColumns);
  startCursor_ = {cursorRow - topRow + 1, std::min(cursorColumn, kImageColumns)};
}

COORD ConsoleScreen::BufferPoint(int row, int column) const {
  return {static_cast<SHORT>(origin_.X + column - 1), static_cast<SHORT>(origin_.Y + row - 1)};
}

void ConsoleScreen::WriteRun(const ScreenImage& image, int row, int firstColumn, int lastColumn) {
  std::vector<CHAR_INFO> cells;
  for (int column = firstColumn; column <= lastColumn; ++column) {
    CHAR_INFO cell{};
    cell.Char.UnicodeChar = static_cast<WCHAR>(Cp437Unicode(image.CharAt(row, column)));
    cell.Attributes =
        image.AttributeWritten(row, column) ? image.AttributeAt(row, column) : consoleAttribute_;
    cells.push_back(cell);
  }
  const COORD start = BufferPoint(row, firstColumn);
  const COORD end = BufferPoint(row, lastColumn);
  SMALL_RECT area{start.X, start.Y, end.X, end.Y};
  WriteConsoleOutputW(handle_, cells.data(), {static_cast<SHORT>(cells.size()), 1}, {0, 0}, &area);
}

void ConsoleScreen::Paint(const ScreenImage& image, CursorPosition cursor) {
  if (!Present()) return;
  shown_.Update(image, rows_, columns_,
                [&](int row, int first, int last) { WriteRun(image, row, first, last); });
  if (placedCursor_ == cursor) return;
  const int row = std::clamp(cursor.row, 1, std::max(rows_, 1));
  const int column = std::clamp(cursor.column, 1, std::max(columns_, 1));
  SetConsoleCursorPosition(handle_, BufferPoint(row, column));
  placedCursor_ = cursor;
}

void ConsoleScreen::ScrollUp(int topRow, int bottomRow, std::uint8_t fillAttribute) {
  if (!Present()) return;
  topRow = std::max(topRow, 1);
  bottomRow = std::min(bottomRow, rows_);
  if (topRow > bottomRow) return;
  const COORD top = BufferPoint(topRow, 1);
  const COORD bottom = BufferPoint(bottomRow, columns_);
  const SMALL_RECT area{top.X, top.Y, bottom.X, bottom.Y};
  // The rows below the top one move onto it, clipped to the rows, so the
  // bottom row is filled. A destination above them would lie outside the
  // buffer when they start on its first row, and Wine's console then moves
  // nothing.
  const SMALL_RECT below{top.X, static_cast<SHORT>(top.Y + 1), bottom.X, bottom.Y};
  CHAR_INFO fill{};
  fill.Char.UnicodeChar = L' ';
  fill.Attributes = fillAttribute;
  if (topRow < bottomRow) {
    ScrollConsoleScreenBufferW(handle_, &below, &area, top, &fill);
  } else {
    DWORD written = 0;
    FillConsoleOutputCharacterW(handle_, L' ', static_cast<DWORD>(columns_), top, &written);
    FillConsoleOutputAttribute(handle_, fillAttribute, static_cast<DWORD>(columns_), top, &written);
  }
  shown_.ScrollUp(topRow, bottomRow);
}

}  // namespace tolvar
