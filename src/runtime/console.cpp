/*
 * Keeps a logical cursor and the current colours, and sends printed text to the screen or to
 * redirected output. The constructor reads the platform's state but leaves a mode change or scroll
 * pending; PrepareScreen carries it out before the first Locate, SetColors or PrintText acts. A
 * column one past the width stands for a wrap not yet made, so the getters report where the next
 * character would go.
 */
#include "runtime/console.h"

#include <algorithm>

#include "runtime/console_colors.h"
#include "runtime/console_retrace.h"

namespace tolvar {
namespace {

constexpr int kScreenRows = 25;
constexpr int kViewBottom = 24;
constexpr int kMonochromeTextMode = 7;

bool IsTextMode(int mode) { return (mode >= 0 && mode <= 3) || mode == kMonochromeTextMode; }

bool WithinRange(std::optional<Int16> value, int lowest, int highest) {
  return !value || (*value >= lowest && *value <= highest);
}

}  // namespace

Console::Console(Platform& platform, ErrorStop& errors, Ending& ending)
    : platform_(platform), errors_(errors), ending_(ending) {
  width_ = platform_.VideoColumns();
  startMode_ = platform_.VideoMode();
  // The adapter is tested first, so the status port is read only on a colour graphics adapter.
  awaitRetrace_ =
      platform_.Adapter() == VideoAdapter::kColorGraphics && RetraceSignalShows(platform_);
  if (platform_.VideoRows() != kScreenRows || !IsTextMode(startMode_)) {
    modePending_ = true;  // the cursor of another mode means nothing here: start at 1,1
    return;
  }
  const CursorPosition start = platform_.HardwareCursor();
  row_ = std::clamp(start.row, 1, kScreenRows);
  column_ = std::clamp(start.column, 1, width_);
  if (row_ == kScreenRows) {
    // The view cannot reach row 25: the first operation scrolls to make a line free.
    row_ = kViewBottom;
    scrollPending_ = true;
  }
}

// A wrap pending on row 10 reads as row 11, column 1; on row 24 the row stays 24, because the new
// line scrolls the view.
Int16 Console::CursorRow() const {
  if (!WrapPending()) return Wrap16(row_);
  return Wrap16(row_ < kViewBottom ? row_ + 1 : kViewBottom);
}

Int16 Console::CursorColumn() const { return Wrap16(WrapPending() ? 1 : column_); }

void Console::Locate(std::optional<Int16> row, std::optional<Int16> column) {
  if (!WithinRange(row, 1, kScreenRows) || !WithinRange(column, 1, width_)) {
    errors_.Stop(ErrorNumber::kIllegalFunctionCall, TOLVAR_CALLER());
  }
  // An omitted value keeps the place the next character would go to.
  const int newRow = row ? *row : CursorRow();
  const int newColumn = column ? *column : CursorColumn();
  PrepareScreen();
  row_ = newRow;
  column_ = newColumn;
  PlaceHardwareCursor();
}

void Console::SetColors(std::optional<Int16> foreground, std::optional<Int16> background,
                        std::optional<Int16> border) {
  if (!ColorsAcceptable(foreground, background, border)) {
    errors_.Stop(ErrorNumber::kIllegalFunctionCall, TOLVAR_CALLER());
  }
  // Must run before the fields change: a pending scroll still uses the old attribute, and
  // VideoMode below then reports the mode set here.
  PrepareScreen();
  if (foreground) foreground_ = *foreground;
  if (background) background_ = *background;
  if (border) border_ = *border;
  const VideoAdapter adapter = platform_.Adapter();
  attribute_ = ColorAttribute(foreground_, background_, adapter, platform_.VideoMode());
  // Sent even when only the background is given, since a background of 8 or more changes the
  // border value.
  if (AdapterTakesBorder(adapter)) platform_.SetBorder(BorderPaletteValue(border_, background_));
}

void Console::PrintText(const Text& text) {
  PrepareScreen();
  if (platform_.OutputIsConsole()) {
    PrintToScreen(text.Bytes());
  } else {
    PrintToOutput(text.Bytes());
  }
}

void Console::NormalEnd() { ending_.NormalEnd(); }

// At most one flag is set, as the constructor returns early when the mode must change. Each is
// cleared before its work, so that work happens once.
void Console::PrepareScreen() {
  if (modePending_) {
    modePending_ = false;
    platform_.SetVideoMode(TwentyFiveRowMode());
    ending_.NoteModeChanged(startMode_);
    PlaceHardwareCursor();
  }
  if (scrollPending_) {
    scrollPending_ = false;
    ScrollView();
  }
}

// The 25-row text mode of the start mode's width: a text mode of other rows
// keeps its number (setting it again gives 25 rows).
int Console::TwentyFiveRowMode() const {
  if (IsTextMode(startMode_)) return startMode_;
  if (platform_.Adapter() == VideoAdapter::kMonochrome) return kMonochromeTextMode;
  return width_ <= 40 ? 1 : 3;
}

void Console::PlaceHardwareCursor() { platform_.SetHardwareCursor({row_, VisibleColumn()}); }

}  // namespace tolvar
