// PrintText on the screen: characters stored at the cursor, control
// characters obeyed, the view of rows 1 to 24 scrolled as lines run out.
#include <utility>

#include "runtime/console.h"
#include "runtime/console_retrace.h"

namespace tolvar {
namespace {

constexpr int kViewTop = 1;
constexpr int kViewBottom = 24;
constexpr int kTabWidth = 8;

constexpr std::uint8_t kBell = 7;
constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kHome = 11;
constexpr std::uint8_t kClearView = 12;
constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kCursorRight = 28;
constexpr std::uint8_t kCursorLeft = 29;
constexpr std::uint8_t kCursorUp = 30;
constexpr std::uint8_t kCursorDown = 31;
constexpr std::uint8_t kBlank = ' ';

// Offsets wrap inside the 64 KiB screen segment.
std::uint16_t SegmentOffset(long long byteOffset) {
  return static_cast<std::uint16_t>(Wrap16(byteOffset));
}

}  // namespace

void Console::PrintToScreen(std::string_view bytes) {
  // A text that fits on a fresh line is not split across two.
  const int room = width_ - CursorColumn() + 1;
  if (std::cmp_greater(bytes.size(), room) && CursorColumn() != 1) NewLine();
  for (const char byte : bytes) {
    const auto code = static_cast<std::uint8_t>(byte);
    if (!ObeyControl(code)) PutCharacter(code);
  }
  PlaceHardwareCursor();
}

void Console::PutCharacter(std::uint8_t character) {
  if (WrapPending()) NewLine();
  StoreCell(row_, column_, character);
  ++column_;  // one past the width leaves the wrap pending
}

bool Console::ObeyControl(std::uint8_t code) {
  switch (code) {
    case kBell:
      platform_.Bell();
      return true;
    case kTab:
      Tab();
      return true;
    case kLineFeed:
    case kCarriageReturn:
      NewLine();
      return true;
    case kHome:
      row_ = 1;
      column_ = 1;
      return true;
    case kClearView:
      BlankView();
      row_ = 1;
      column_ = 1;
      return true;
    case kCursorRight:
    case kCursorLeft:
    case kCursorUp:
    case kCursorDown:
      MoveWithinView(code);
      return true;
    default:
      return false;
  }
}

// Blanks up to the next stop at columns 9, 17, 25 ...; at least one.
void Console::Tab() {
  do {
    PutCharacter(kBlank);
  } while ((column_ - 1) % kTabWidth != 0);
}

// A pending wrap moves from where the cursor shows: the last column.
void Console::MoveWithinView(std::uint8_t code) {
  column_ = VisibleColumn();
  switch (code) {
    case kCursorRight:
      if (column_ < width_) {
        ++column_;
      } else if (row_ < kViewBottom) {
        ++row_;
        column_ = 1;
      }
      break;
    case kCursorLeft:
      if (column_ > 1) {
        --column_;
      } else if (row_ > kViewTop) {
        --row_;
        column_ = width_;
      }
      break;
    case kCursorUp:
      if (row_ > kViewTop) --row_;
      break;
    default:  // down
      if (row_ < kViewBottom) ++row_;
      break;
  }
}

// Row 25 lies outside the view: a new line from it scrolls the view and
// lands on row 24, as one from row 24 does.
void Console::NewLine() {
  column_ = 1;
  if (row_ < kViewBottom) {
    ++row_;
    return;
  }
  ScrollView();
  row_ = kViewBottom;
}

void Console::ScrollView() { platform_.ScrollUp(kViewTop, kViewBottom, attribute_); }

void Console::BlankView() {
  for (int row = kViewTop; row <= kViewBottom; ++row) {
    for (int column = 1; column <= width_; ++column) StoreCell(row, column, kBlank);
  }
}

// Character byte, then attribute byte, at word (row - 1) * width + (column - 1).
void Console::StoreCell(int row, int column, std::uint8_t character) {
  const long long offset = ((row - 1) * width_ + (column - 1)) * 2LL;
  if (awaitRetrace_) AwaitRetrace(platform_);
  platform_.WriteScreen(SegmentOffset(offset), character);
  if (awaitRetrace_) AwaitRetrace(platform_);
  platform_.WriteScreen(SegmentOffset(offset + 1), attribute_);
}

}  // namespace tolvar
