#include "window/toolkit.h"

namespace tolvar {
namespace {

constexpr std::uint8_t kBlank = 32;

// The rows or columns from first to last, inclusive, as an 8-bit countdown
// that stops when it reaches 0: a count of 0 in 8 bits stands for 256.
int RegionCount(Int16 first, Int16 last) {
  const std::uint8_t count = LowByte(last - first + 1);
  return count == 0 ? 256 : count;
}

// Visits each cell of the region row by row, left to right, handing the
// store the offset of the cell's character byte.
template <typename Store>
void ForEachCell(CellStore& cells, Int16 top, Int16 left, Int16 bottom, Int16 right, Store store) {
  const int columns = cells.BeginCall();
  const int rows = RegionCount(top, bottom);
  const int width = RegionCount(left, right);
  ScreenOffset rowStart = CellOffset(top, left, columns);
  for (int row = 0; row < rows; ++row) {
    ScreenOffset position = rowStart;
    for (int cell = 0; cell < width; ++cell) store(position);
    rowStart = SegmentOffset(rowStart + 2 * columns);
  }
}

}  // namespace

void WindowToolkit::FillRegion(Int16 top, Int16 left, Int16 bottom, Int16 right, Int16 attribute) {
  const std::uint8_t cellAttribute = LowByte(attribute);
  ForEachCell(cells_, top, left, bottom, right,
              [&](ScreenOffset& position) { cells_.PutCell(position, kBlank, cellAttribute); });
}

void WindowToolkit::ShadeRegion(Int16 top, Int16 left, Int16 bottom, Int16 right, Int16 attribute) {
  // 255 is an ordinary shade here: only attributes are written, so there is
  // nothing to keep.
  const std::uint8_t shade = LowByte(attribute);
  ForEachCell(cells_, top, left, bottom, right, [&](ScreenOffset& position) {
    position = SegmentOffset(position + 1);
    cells_.StoreChar(position, shade);
  });
}

}  // namespace tolvar
