/*
 * Shows a ScreenImage in a rectangle of the console's screen buffer and leaves the characters the
 * console already held wherever the program has written none. The constructor fixes that rectangle
 * from the window and cursor as it finds them; Paint then writes the runs that differ and places
 * the cursor. A scroll moves the console's own cells first, then shifts consoleCharacters_ and
 * shown_ by the same row, so the records stay in step with the console. The caller scrolls its
 * image over the same rows.
 */
#include "platform/windows/console_screen.h"

#include <algorithm>
#include <vector>

#include "platform/cp437.h"
#include "platform/screen_rows.h"

namespace tolvar {

ConsoleScreen::ConsoleScreen(HANDLE output) : handle_(output) {
  consoleCharacters_.fill(L' ');
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!Present() || !GetConsoleScreenBufferInfo(handle_, &info)) {
    // A handle that cannot be queried counts as no console from here on, so Paint and ScrollUp
    // return at their first check.
    handle_ = INVALID_HANDLE_VALUE;
    return;
  }
  consoleAttribute_ = info.wAttributes;
  bufferSize_ = info.dwSize;
  window_ = info.srWindow;
  const int windowRows = window_.Bottom - window_.Top + 1;
  const int windowColumns = window_.Right - window_.Left + 1;
  // The cursor may lie outside the window when the view was scrolled away from it, so it is
  // brought to the nearest edge. Window top 100 and cursor Y 110 give row 11.
  const int cursorRow = std::clamp(info.dwCursorPosition.Y - window_.Top + 1, 1, windowRows);
  const int cursorColumn = std::clamp(info.dwCursorPosition.X - window_.Left + 1, 1, windowColumns);
  const int topRow = ScreenTopRow(cursorRow);
  // topRow counts from 1 inside the window: with window top 100 and topRow 3 the screen starts at
  // buffer row 102, and two window rows fewer are left for rows_.
  origin_ = {window_.Left, static_cast<SHORT>(window_.Top + topRow - 1)};
  rows_ = std::min(kImageRows, windowRows - topRow + 1);
  columns_ = std::min(kImageColumns, windowColumns);
  startCursor_ = {cursorRow - topRow + 1, std::min(cursorColumn, kImageColumns)};
  ReadShownCharacters();
}

// Keeps characters only, not their colours: a cell that WriteRun restores from here takes
// consoleAttribute_ unless the program set an attribute.
void ConsoleScreen::ReadShownCharacters() {
  if (rows_ <= 0 || columns_ <= 0) return;
  std::vector<CHAR_INFO> cells(static_cast<std::size_t>(rows_ * columns_));
  const COORD last = BufferPoint(rows_, columns_);
  SMALL_RECT area{origin_.X, origin_.Y, last.X, last.Y};
  const COORD size{static_cast<SHORT>(columns_), static_cast<SHORT>(rows_)};
  // Unreadable, the cells stay blanks, as a terminal's do.
  if (!ReadConsoleOutputW(handle_, cells.data(), size, {0, 0}, &area)) return;
  for (int row = 1; row <= rows_; ++row) {
    for (int column = 1; column <= columns_; ++column) {
      const WCHAR shown =
          cells[static_cast<std::size_t>((row - 1) * columns_ + column - 1)].Char.UnicodeChar;
      consoleCharacters_[ScreenImage::CellIndex(row, column)] = shown == 0 ? L' ' : shown;
    }
  }
}

// Turns screen positions, counted from 1, into buffer positions, counted from 0; row 1, column 1
// is origin_ itself.
COORD ConsoleScreen::BufferPoint(int row, int column) const {
  return {static_cast<SHORT>(origin_.X + column - 1), static_cast<SHORT>(origin_.Y + row - 1)};
}

void ConsoleScreen::WriteRun(const ScreenImage& image, int row, int firstColumn, int lastColumn) {
  std::vector<CHAR_INFO> cells;
  for (int column = firstColumn; column <= lastColumn; ++column) {
    CHAR_INFO cell{};
    // Character and attribute are chosen separately, since the program may have written one of a
    // cell without the other.
    cell.Char.UnicodeChar = image.CharacterWritten(row, column)
                                ? static_cast<WCHAR>(Cp437Unicode(image.CharAt(row, column)))
                                : consoleCharacters_[ScreenImage::CellIndex(row, column)];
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
  // The image can be larger than the window part in use. The inner max keeps the clamp's bounds in
  // order even when no row or column is usable.
  const int row = std::clamp(cursor.row, 1, std::max(rows_, 1));
  const int column = std::clamp(cursor.column, 1, std::max(columns_, 1));
  SetConsoleCursorPosition(handle_, BufferPoint(row, column));
  // Holds the position asked for, not the clamped one, so the comparison above recognises a
  // repeated request.
  placedCursor_ = cursor;
}

void ConsoleScreen::ScrollUp(int topRow, int bottomRow, std::uint8_t fillAttribute) {
  if (!Present()) return;
  topRow = std::max(topRow, 1);
  bottomRow = std::min(bottomRow, rows_);
  if (topRow > bottomRow) return;
  // A scroll from the top row moves the whole view and blanks with the console's own attribute;
  // fillAttribute counts only for a scroll lower down.
  if (topRow == 1) {
    ScrollView(bottomRow);
  } else {
    ScrollScreenRows(topRow, bottomRow, fillAttribute);
  }
  const auto rowStart = [this](int row) {
    return consoleCharacters_.begin() + ScreenImage::CellIndex(row, 1);
  };
  // For rows 2 to 5, rows 3 to 5 move to 2 to 4 and row 5 becomes blank. With a single row the
  // copy is empty.
  std::copy(rowStart(topRow + 1), rowStart(bottomRow + 1), rowStart(topRow));
  std::fill(rowStart(bottomRow), rowStart(bottomRow + 1), L' ');
  shown_.ScrollUp(topRow, bottomRow);
  // The console's cursor does not follow the scrolled rows, and origin_ may have moved, so the
  // next Paint must place it again even at an unchanged position.
  placedCursor_.reset();
}

void ConsoleScreen::ScrollScreenRows(int topRow, int bottomRow, std::uint8_t fillAttribute) {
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
  // A single row has nothing below it to move, and `below` would be upside down, so the row is
  // filled directly.
  if (topRow < bottomRow) {
    ScrollConsoleScreenBufferW(handle_, &below, &area, top, &fill);
  } else {
    DWORD written = 0;
    FillConsoleOutputCharacterW(handle_, L' ', static_cast<DWORD>(columns_), top, &written);
    FillConsoleOutputAttribute(handle_, fillAttribute, static_cast<DWORD>(columns_), top, &written);
  }
}

// Where the buffer has a row to spare below the window, the view moves down
// over one blank row opened below the screen: the rows above stay in the
// buffer, and the rows of the window below the screen keep their place in
// it. A buffer with none moves every row up to the screen's bottom, whole
// lines, and only its first row, the oldest, is let go.
void ConsoleScreen::ScrollView(int bottomRow) {
  const SHORT bottom = BufferPoint(bottomRow, 1).Y;
  const SHORT lastRow = static_cast<SHORT>(bufferSize_.Y - 1);
  const SHORT lastColumn = static_cast<SHORT>(bufferSize_.X - 1);
  CHAR_INFO fill{};
  fill.Char.UnicodeChar = L' ';
  fill.Attributes = consoleAttribute_;
  const SMALL_RECT lower{window_.Left, static_cast<SHORT>(window_.Top + 1), window_.Right,
                         static_cast<SHORT>(window_.Bottom + 1)};
  // If the window cannot be moved, the scroll falls through to moving the rows instead, with
  // window_ and origin_ unchanged.
  if (window_.Bottom < lastRow && SetConsoleWindowInfo(handle_, TRUE, &lower)) {
    window_ = lower;
    // With a last row of 299 and a screen bottom at 124, rows 125 to 298 move to 126 to 299 and
    // the old row 299 is lost. When the new row is itself the last, nothing needs moving.
    if (bottom + 1 < lastRow) {
      const SMALL_RECT below{0, static_cast<SHORT>(bottom + 1), lastColumn, lastRow};
      const SMALL_RECT moved{0, static_cast<SHORT>(bottom + 1), lastColumn,
                             static_cast<SHORT>(lastRow - 1)};
      ScrollConsoleScreenBufferW(handle_, &moved, &below, {0, static_cast<SHORT>(bottom + 2)},
                                 &fill);
    }
    BlankBufferRow(static_cast<SHORT>(bottom + 1));
    // The screen now starts one buffer row lower, in step with the window.
    ++origin_.Y;
    return;
  }
  if (bottom > 0) {
    const SMALL_RECT rows{0, 0, lastColumn, bottom};
    const SMALL_RECT below{0, 1, lastColumn, bottom};
    ScrollConsoleScreenBufferW(handle_, &below, &rows, {0, 0}, &fill);
  }
  BlankBufferRow(bottom);
}

void ConsoleScreen::BlankBufferRow(SHORT row) {
  DWORD written = 0;
  const auto width = static_cast<DWORD>(bufferSize_.X);
  FillConsoleOutputCharacterW(handle_, L' ', width, {0, row}, &written);
  FillConsoleOutputAttribute(handle_, consoleAttribute_, width, {0, row}, &written);
}

}  // namespace tolvar
