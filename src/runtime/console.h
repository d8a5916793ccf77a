// The console: the cursor with its pending wrap, the current colours, text
// written at the cursor with control characters obeyed, the scrolling view
// of rows 1 to 24, and the redirected-output form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "runtime/ending.h"
#include "runtime/error_stop.h"
#include "runtime/integers.h"
#include "runtime/text.h"

namespace tolvar {

class Console {
 public:
  // Takes the console cursor from the hardware cursor; colours 7 on 0.
  Console(Platform& platform, ErrorStop& errors, Ending& ending);

  Int16 CursorRow() const;
  Int16 CursorColumn() const;
  // An omitted value keeps the current one. "Illegal function call" outside the screen.
  void Locate(std::optional<Int16> row, std::optional<Int16> column = std::nullopt);
  // Omitted values keep theirs; at least one must be given.
  void SetColors(std::optional<Int16> foreground, std::optional<Int16> background = std::nullopt,
                 std::optional<Int16> border = std::nullopt);
  void PrintText(const Text& text);
  [[noreturn]] void NormalEnd();

  std::uint8_t CurrentAttribute() const { return attribute_; }
  int ScreenWidth() const { return width_; }

 private:
  Platform& platform_;
  ErrorStop& errors_;
  Ending& ending_;
  int width_ = 80;
  int row_ = 1;
  int column_ = 1;  // width_ + 1: a wrap is pending
  int foreground_ = 7;
  int background_ = 0;
  int border_ = 0;
  std::uint8_t attribute_ = 0x07;
  bool scrollPending_ = false;  // the cursor started on row 25
  bool modePending_ = false;    // the start mode was not a 25-row text mode
  int outputColumn_ = 0;        // characters since the last line end, redirected
  std::string outputBytes_;     // the redirected bytes of the last PrintText
  int startMode_ = 3;           // the video mode found at start
  bool awaitRetrace_ = false;   // a colour graphics adapter showing the retrace signal

  // Start rules: the mode change and the row-25 scroll, once, before the first operation acts.
  void PrepareScreen();
  int TwentyFiveRowMode() const;

  bool WrapPending() const { return column_ > width_; }
  int VisibleColumn() const { return WrapPending() ? width_ : column_; }
  void PlaceHardwareCursor();

  // The screen form of PrintText (console_print.cpp).
  void PrintToScreen(std::string_view bytes);
  void PutCharacter(std::uint8_t character);
  bool ObeyControl(std::uint8_t code);
  void Tab();
  void MoveWithinView(std::uint8_t code);
  void NewLine();
  void ScrollView();
  void BlankView();
  void StoreCell(int row, int column, std::uint8_t character);

  // The redirected form of PrintText (console_redirected.cpp).
  void PrintToOutput(std::string_view bytes);
};

}  // namespace tolvar
