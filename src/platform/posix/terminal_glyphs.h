// Code page 437 for a terminal whose locale is not UTF-8: only bytes below
// 128 may be sent, so each code becomes a character of the terminal's
// line-drawing set (the frame) or its nearest ASCII character.
#pragma once

#include <cstdint>

namespace tolvar {

struct AsciiGlyph {
  char character;
  bool lineDrawing;  // from the DEC special graphics set (ESC ( 0)
  bool operator==(const AsciiGlyph&) const = default;
};

AsciiGlyph Cp437AsciiGlyph(std::uint8_t code);

}  // namespace tolvar
