// Code page 437, the character set of the PC text screen, as UTF-8 glyphs.
#pragma once

#include <cstdint>
#include <string_view>

namespace tolvar {

// The glyph a PC screen shows for `code`: box drawing, the symbols of the
// control codes 1 to 31 and 127, a blank for 0, and 255 as a no-break space.
std::string_view Cp437Glyph(std::uint8_t code);

}  // namespace tolvar
