#include "window/frame_style.h"

namespace tolvar {

FrameCharacters FrameCharactersFor(Int16 style) {
  const std::uint8_t code = LowByte(style);
  switch (code) {
    case 1:  // single
      return {196, 179, 218, 191, 192, 217};
    case 2:  // double
      return {205, 186, 201, 187, 200, 188};
    case 3:  // double horizontal, single vertical
      return {205, 179, 213, 184, 212, 190};
    case 4:  // single horizontal, double vertical
      return {196, 186, 214, 183, 211, 189};
    default:
      return {code, code, code, code, code, code};
  }
}

}  // namespace tolvar
