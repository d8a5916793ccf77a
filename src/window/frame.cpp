#include <algorithm>

#include "window/frame_style.h"
#include "window/toolkit.h"

namespace tolvar {
namespace {

// Cells between two corners. A frame narrower or lower than three cells has
// none; the count never goes negative, where a countdown would run through
// the whole segment.
int CellsBetween(Int16 from, Int16 to) { return std::max<int>(0, Wrap16(to - from - 1)); }

}  // namespace

void WindowToolkit::DrawFrame(Int16 top, Int16 left, Int16 bottom, Int16 right, Int16 style,
                              Int16 attribute) {
  const int columns = cells_.BeginCall();
  const FrameCharacters frame = FrameCharactersFor(style);
  const std::uint8_t cellAttribute = LowByte(attribute);
  const int across = CellsBetween(left, right);
  const int down = CellsBetween(top, bottom);

  // Each right-hand corner is addressed on its own rather than reached by
  // stepping, so a frame of one or two columns still puts it in its column.
  const auto edge = [&](Int16 row, std::uint8_t first, std::uint8_t last) {
    ScreenOffset position = CellOffset(row, left, columns);
    cells_.PutCell(position, first, cellAttribute);
    for (int i = 0; i < across; ++i) cells_.PutCell(position, frame.horizontal, cellAttribute);
    position = CellOffset(row, right, columns);
    cells_.PutCell(position, last, cellAttribute);
  };

  edge(top, frame.topLeft, frame.topRight);
  for (int i = 1; i <= down; ++i) {
    const Int16 row = Wrap16(top + i);
    ScreenOffset position = CellOffset(row, left, columns);
    cells_.PutCell(position, frame.vertical, cellAttribute);
    position = CellOffset(row, right, columns);
    cells_.PutCell(position, frame.vertical, cellAttribute);
  }
  edge(bottom, frame.bottomLeft, frame.bottomRight);
}

}  // namespace tolvar
