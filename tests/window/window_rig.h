// A fresh machine with a toolkit on it, and ways to look at its screen.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/simulated/simulated_pc.h"
#include "runtime/ending.h"
#include "runtime/error_stop.h"
#include "runtime/text.h"
#include "system/display.h"
#include "window/toolkit.h"

namespace tolvar {

using Segment = std::array<std::uint8_t, 65536>;

// Pc may be a SimulatedPc subclass that watches what the toolkit does.
template <typename Pc = SimulatedPc>
struct WindowRig {
  Pc pc;
  Ending ending{pc};
  ErrorStop errors{pc, ending};
  StringSpace strings{errors};
  Display display{pc};
  WindowToolkit toolkit{pc, display};

  Text MakeText(std::string_view bytes) { return Text(strings, bytes); }
};

// The colour graphics adapter, the one that needs the retrace wait.
inline void MakeColorGraphicsAdapter(SimulatedPc& pc) {
  pc.displayCombination = {0, 0};
  pc.egaInformation = {0x10, 0, 0};
}

// Lower-case letters in attribute 07 over the 80 x 25 screen.
void FillPattern(SimulatedPc& pc);
std::uint8_t PatternCharAt(int row, int column);

// The 80 x 25 screen as the fixtures write it: 25 lines of characters, then
// 25 of attributes in hex.
std::vector<std::string> ScreenPicture(const SimulatedPc& pc);
// A fixture's picture lines, comments left out.
std::vector<std::string> ReadPicture(const std::string& fixture);

// Byte offsets at which two segments differ.
std::vector<int> ChangedOffsets(const Segment& before, const Segment& after);
// The same, as 1-based (row, column) cells of an 80-column screen.
struct Cell {
  int row;
  int column;
  bool operator==(const Cell&) const = default;
  auto operator<=>(const Cell&) const = default;
};
std::vector<Cell> ChangedCells(const Segment& before, const Segment& after);
// The cells of the outline of a rectangle, or of a whole rectangle.
std::vector<Cell> OutlineCells(int top, int left, int bottom, int right);
std::vector<Cell> BlockCells(int top, int left, int bottom, int right);

}  // namespace tolvar
