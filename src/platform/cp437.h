// Code page 437, the character set of the PC text screen, as UTF-8 glyphs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvar {

// The glyph a PC screen shows for `code`: box drawing, the symbols of the
// control codes 1 to 31 and 127, a blank for 0, and 255 as a no-break space.
std::string_view Cp437Glyph(std::uint8_t code);

// The same glyph as one UTF-16 code unit (every one lies in the BMP).
char16_t Cp437Unicode(std::uint8_t code);

// The code above 127 that shows as `glyph`, one character of UTF-8: the one
// way back from a glyph to its code. None for ASCII, for the symbols of the
// control codes (they stand for those codes, not for letters) and for any
// text that is no glyph of the code page.
std::optional<std::uint8_t> Cp437CodeOfGlyph(std::string_view glyph);

// The code of a typed character: ASCII as it is (control characters
// included), others by their code page 437 glyph; none when the code page
// has no such character.
std::optional<std::uint8_t> Cp437CodeOfCharacter(char32_t character);

// A text of UTF-8 as code page 437, one byte a character: ASCII as it is,
// every other character by its glyph. None when any character has no code
// page 437 form, or the text is not UTF-8: such a text is taken whole as
// its bytes, never part converted.
std::optional<std::string> Cp437FromUtf8(std::string_view text);

// The way back: ASCII as it is, codes 128 to 255 as their glyphs in UTF-8,
// so that Utf8FromCp437(*Cp437FromUtf8(t)) is t.
std::string Utf8FromCp437(std::string_view text);

}  // namespace tolvar
