// Key cells for a text as the keyboard would store it: the character in
// the low byte, no scan code.
#pragma once

#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace tolvar {

inline std::vector<KeyCell> CellsOf(std::string_view text) {
  std::vector<KeyCell> cells;
  for (char c : text) cells.push_back(static_cast<KeyCell>(static_cast<unsigned char>(c)));
  return cells;
}

}  // namespace tolvar
