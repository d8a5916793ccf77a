/*
 * Writes bytes to a 25-row text screen, acting on four control codes and storing the others as
 * characters. Each call builds a device that starts from the hardware cursor, tracks the position
 * itself while writing, and sets the hardware cursor once at the end.
 */
#include "platform/console_device.h"

#include <algorithm>
#include <cstdint>

namespace tolvar {
namespace {

constexpr int kScreenRows = 25;
constexpr int kViewTop = 1;
constexpr int kViewBottom = 24;

constexpr char kBell = 7;
constexpr char kBackspace = 8;
constexpr char kLineFeed = 10;
constexpr char kCarriageReturn = 13;

class ConsoleDevice {
 public:
  // The width is raised to at least 1 because std::clamp needs a low bound no higher than its high
  // one.
  explicit ConsoleDevice(Platform& platform)
      : platform_(platform), width_(std::max(platform.VideoColumns(), 1)) {
    const CursorPosition start = platform_.HardwareCursor();
    row_ = std::clamp(start.row, 1, kScreenRows);
    column_ = std::clamp(start.column, 1, width_);
  }

  void Write(char byte) {
    switch (byte) {
      case kBell:
        platform_.Bell();
        break;
      case kBackspace:
        column_ = std::max(column_ - 1, 1);
        break;
      case kLineFeed:
        LineFeed();
        break;
      case kCarriageReturn:
        column_ = 1;
        break;
      default:
        // Only the character byte: the cell keeps its attribute.
        platform_.WriteScreen(CellOffset(), static_cast<std::uint8_t>(byte));
        // The wrap is immediate: at width 80, a byte written in column 80 leaves the position in
        // column 1, a line further on.
        if (++column_ > width_) {
          column_ = 1;
          LineFeed();
        }
        break;
    }
  }

  void PlaceCursor() { platform_.SetHardwareCursor({row_, column_}); }

 private:
  // Two bytes a cell, character first: at width 80, row 2, column 3 gives (80 + 2) * 2 = 164.
  std::uint16_t CellOffset() const {
    return static_cast<std::uint16_t>(((row_ - 1) * width_ + (column_ - 1)) * 2);
  }

  // Row 25 lies below the view: a line feed there scrolls the view and
  // lands on row 24, as one from row 24 does.
  void LineFeed() {
    if (row_ < kViewBottom) {
      ++row_;
      return;
    }
    // The fill is the attribute byte of the current cell, read before the scroll can change it;
    // after a wrap that cell is in column 1.
    const std::uint8_t fill = platform_.ReadScreen(static_cast<std::uint16_t>(CellOffset() + 1));
    platform_.ScrollUp(kViewTop, kViewBottom, fill);
    row_ = kViewBottom;
  }

  Platform& platform_;
  int width_;
  int row_ = 1;
  int column_ = 1;
};

}  // namespace

void WriteThroughConsoleDevice(Platform& platform, std::string_view bytes) {
  ConsoleDevice device(platform);
  for (const char byte : bytes) device.Write(byte);
  device.PlaceCursor();
}

}  // namespace tolvar
