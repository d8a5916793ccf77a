// The host's screen segment: 64 KiB that every screen write lands in, and a
// note of which of the visible 80 x 25 cells the program has written, so that
// the terminal shows those cells and leaves every other one as it was, and of
// which of them got a character and an attribute of their own.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>

namespace tolvar {

inline constexpr int kImageColumns = 80;
inline constexpr int kImageRows = 25;
inline constexpr int kImageCells = kImageColumns * kImageRows;

class ScreenImage {
 public:
  std::uint8_t Read(std::uint16_t offset) const { return segment_[offset]; }
  void Write(std::uint16_t offset, std::uint8_t value);

  // Row and column 1-based, within the visible 80 x 25.
  std::uint8_t CharAt(int row, int column) const;
  std::uint8_t AttributeAt(int row, int column) const;
  bool Written(int row, int column) const { return written_[CellIndex(row, column)]; }
  // False for a cell whose character was written but never its attribute:
  // the colours there are the terminal's own, which nobody can ask.
  bool AttributeWritten(int row, int column) const {
    return attributeWritten_[CellIndex(row, column)];
  }
  // False for a cell whose attribute was written but never its character
  // (a shadow's): a console that can be read keeps its own character there.
  bool CharacterWritten(int row, int column) const {
    return characterWritten_[CellIndex(row, column)];
  }

  // Rows topRow..bottomRow move up by one; the freed bottom row becomes
  // blanks in fillAttribute, written like any other store.
  void ScrollUp(int topRow, int bottomRow, std::uint8_t fillAttribute);

  static int CellIndex(int row, int column) { return (row - 1) * kImageColumns + (column - 1); }

 private:
  std::array<std::uint8_t, 65536> segment_{};
  std::bitset<kImageCells> written_;
  std::bitset<kImageCells> attributeWritten_;
  std::bitset<kImageCells> characterWritten_;
};

}  // namespace tolvar
