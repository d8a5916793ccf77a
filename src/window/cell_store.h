// Cell stores: how every writer of the toolkit addresses the screen segment
// and stores into it, in step with the display's retrace where the adapter
// needs it.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "runtime/integers.h"
#include "system/display.h"

namespace tolvar {

// A byte offset into the 64 KiB screen segment; arithmetic on it wraps inside
// the segment, so no store can ever leave it.
using ScreenOffset = std::uint16_t;

// The low 16 bits of a byte offset, as the segment sees them.
constexpr ScreenOffset SegmentOffset(long long offset) {
  return static_cast<ScreenOffset>(Wrap16(offset));
}

// Start of the cell (row, column), 1-based. The row part is an 8-bit by
// 8-bit product, exact for screens of up to 127 columns and 256 rows; the
// column part is added in 16 bits. Nothing is clipped.
constexpr ScreenOffset CellOffset(Int16 row, Int16 column, int screenColumns) {
  return SegmentOffset(LowByte(row - 1) * LowByte(2LL * screenColumns) + (column - 1) * 2);
}

class CellStore {
 public:
  CellStore(Platform& platform, Display& display);

  // What every writer does first in every call: run the display detection
  // when no segment has been chosen yet, and ask the video BIOS for the
  // current column count, which is never kept between calls.
  int BeginCall();

  // One byte at the position, which moves on by one byte.
  void StoreChar(ScreenOffset& position, std::uint8_t value);
  // A character and its attribute, moving on by one cell.
  void StoreCell(ScreenOffset& position, std::uint8_t character, std::uint8_t attribute);
  // A character with an attribute, or the character alone with the
  // attribute byte stepped over when the attribute is 255.
  void PutCell(ScreenOffset& position, std::uint8_t character, std::uint8_t attribute);

 private:
  // Runs the store inside a horizontal retrace when the adapter needs it.
  template <typename Store>
  void Synchronised(Store store);

  Platform& platform_;
  Display& display_;
};

}  // namespace tolvar
