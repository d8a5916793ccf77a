// Shows the screen image in the console screen buffer: the 25 screen rows
// are rows of the console window chosen near the cursor as on a terminal,
// and only the written cells that changed are written, with
// WriteConsoleOutputW, as code page 437 glyphs in their own attributes (the
// console's colours are the PC's; bit 7 shows as a bright background; a cell
// that never got an attribute shows in the console's own colours, a cell
// that never got a character keeps the one the console showed). The buffer
// is never cleared, so the window stays after the program ends.
#pragma once

#include <windows.h>

#include <array>
#include <optional>

#include "platform/platform.h"
#include "platform/screen_image.h"
#include "platform/shown_cells.h"

namespace tolvar {

class ConsoleScreen {
 public:
  // `output`: the console screen buffer, or INVALID_HANDLE_VALUE when there is none.
  explicit ConsoleScreen(HANDLE output);

  bool Present() const { return handle_ != INVALID_HANDLE_VALUE; }
  // The console cursor at start, counted within the 25 screen rows.
  CursorPosition StartCursor() const { return startCursor_; }

  // Writes what changed and puts the console cursor at `cursor`.
  void Paint(const ScreenImage& image, CursorPosition cursor);
  // Scrolls screen rows topRow..bottomRow of the console up by one line. A
  // scroll from the first screen row is a scroll of the view: every console
  // row above the screen moves up with it, as on a terminal, so the screen's
  // top row joins the rows above instead of being lost.
  void ScrollUp(int topRow, int bottomRow, std::uint8_t fillAttribute);

 private:
  void WriteRun(const ScreenImage& image, int row, int firstColumn, int lastColumn);
  COORD BufferPoint(int row, int column) const;
  void ReadShownCharacters();
  void ScrollScreenRows(int topRow, int bottomRow, std::uint8_t fillAttribute);
  void ScrollView(int bottomRow);
  void BlankBufferRow(SHORT row);

  HANDLE handle_;
  COORD origin_{};  // the buffer cell that shows screen row 1, column 1
  int rows_ = 0;    // screen rows and columns inside the console window
  int columns_ = 0;
  COORD bufferSize_{};
  SMALL_RECT window_{};  // the console window, in buffer cells
  CursorPosition startCursor_;
  // The buffer's colours at start, for cells that never got an attribute.
  WORD consoleAttribute_ = 0x07;
  // What the console showed in each screen cell before the program wrote
  // there, moved as the rows move: the character of a cell whose character
  // the program never wrote (a shadow's cells).
  std::array<WCHAR, kImageCells> consoleCharacters_{};
  ShownCells shown_;
  std::optional<CursorPosition> placedCursor_;
};

}  // namespace tolvar
