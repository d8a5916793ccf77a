// The six characters of a frame, by line style.
#pragma once

#include <cstdint>

#include "runtime/integers.h"

namespace tolvar {

struct FrameCharacters {
  std::uint8_t horizontal;
  std::uint8_t vertical;
  std::uint8_t topLeft;
  std::uint8_t topRight;
  std::uint8_t bottomLeft;
  std::uint8_t bottomRight;
};

// Styles 1 to 4 are the line styles; any other low byte is the code of the
// one character the whole frame is drawn in. Bits above the low 8 are ignored.
FrameCharacters FrameCharactersFor(Int16 style);

}  // namespace tolvar
