/*
 * Keeps the segment's bytes and the three per-cell marks in step: Write marks the cell a store
 * lands in, and ScrollUp moves bytes and marks together.
 */
#include "platform/screen_image.h"

#include <cstddef>

namespace tolvar {

void ScreenImage::Write(std::uint16_t offset, std::uint8_t value) {
  segment_[offset] = value;
  // Bytes from offset 4000 on can be read back but belong to no visible cell, and bitset::set
  // would throw for them.
  if (offset >= kImageCells * 2) return;
  written_.set(offset / 2);
  // Offset 163 is odd and lies in cell 81 (row 2, column 2), so it marks that cell's attribute.
  if (offset % 2 == 1) {
    attributeWritten_.set(offset / 2);
  } else {
    characterWritten_.set(offset / 2);
  }
}

std::uint8_t ScreenImage::CharAt(int row, int column) const {
  return segment_[2 * static_cast<std::size_t>(CellIndex(row, column))];
}

std::uint8_t ScreenImage::AttributeAt(int row, int column) const {
  return segment_[2 * static_cast<std::size_t>(CellIndex(row, column)) + 1];
}

void ScreenImage::ScrollUp(int topRow, int bottomRow, std::uint8_t fillAttribute) {
  // Rows outside the visible 25 are not part of the picture; a range that
  // names them must not reach past the cell arrays.
  if (topRow < 1) topRow = 1;
  if (bottomRow > kImageRows) bottomRow = kImageRows;
  if (topRow > bottomRow) return;
  // Going downwards, each row is copied up before the next step overwrites it.
  for (int row = topRow; row < bottomRow; ++row) {
    for (int column = 1; column <= kImageColumns; ++column) {
      const std::size_t to = CellIndex(row, column);
      const std::size_t from = CellIndex(row + 1, column);
      segment_[to * 2] = segment_[from * 2];
      segment_[to * 2 + 1] = segment_[from * 2 + 1];
      written_[to] = written_[from];
      attributeWritten_[to] = attributeWritten_[from];
      characterWritten_[to] = characterWritten_[from];
    }
  }
  // When topRow equals bottomRow nothing has moved, and that one row is just blanked.
  for (int column = 1; column <= kImageColumns; ++column) {
    const std::size_t cell = CellIndex(bottomRow, column);
    segment_[cell * 2] = ' ';
    segment_[cell * 2 + 1] = fillAttribute;
    written_.set(cell);
    attributeWritten_.set(cell);
    characterWritten_.set(cell);
  }
}

}  // namespace tolvar
