#include "platform/cp437.h"

#include <array>
#include <string>

namespace tolvar {
namespace {

// Sixteen glyphs a line, codes 0 to 255 in order. The screen shows 0 as a
// blank rather than nothing, so it is a blank here too.
constexpr std::string_view kGlyphRows[16] = {
    " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼", "►◄↕‼¶§▬↨↑↓→←∟↔▲▼",  " !\"#$%&'()*+,-./", "0123456789:;<=>?",
    "@ABCDEFGHIJKLMNO", "PQRSTUVWXYZ[\\]^_", "`abcdefghijklmno",  "pqrstuvwxyz{|}~⌂",
    "ÇüéâäàåçêëèïîìÄÅ", "ÉæÆôöòûùÿÖÜ¢£¥₧ƒ",  "áíóúñÑªº¿⌐¬½¼¡«»",  "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐",
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧", "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀",  "αßΓπΣσµτΦΘΩδ∞φε∩",  "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0",
};

// Length of the UTF-8 sequence that starts with `lead`.
std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

std::array<std::string, 256> BuildTable() {
  std::array<std::string, 256> table;
  std::size_t code = 0;
  for (std::string_view row : kGlyphRows) {
    for (std::size_t at = 0; at < row.size(); ++code) {
      const std::size_t length = SequenceLength(static_cast<unsigned char>(row[at]));
      table[code] = std::string(row.substr(at, length));
      at += length;
    }
  }
  return table;
}

}  // namespace

std::string_view Cp437Glyph(std::uint8_t code) {
  static const std::array<std::string, 256> kTable = BuildTable();
  return kTable[code];
}

char16_t Cp437Unicode(std::uint8_t code) {
  const std::string_view glyph = Cp437Glyph(code);
  const auto byte = [&](std::size_t at) { return static_cast<char16_t>(glyph[at] & 0xFF); };
  switch (glyph.size()) {
    case 1:
      return byte(0);
    case 2:
      return static_cast<char16_t>((byte(0) & 0x1F) << 6 | (byte(1) & 0x3F));
    default:
      return static_cast<char16_t>((byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 |
                                   (byte(2) & 0x3F));
  }
}

namespace {

// The code above 127 whose glyph starts `text` at `at`: the one way back
// from a glyph to its code.
std::optional<std::uint8_t> NonAsciiCodeAt(std::string_view text, std::size_t at) {
  const std::string_view rest = text.substr(at);
  for (int code = 0x80; code <= 0xFF; ++code) {
    if (rest.starts_with(Cp437Glyph(static_cast<std::uint8_t>(code)))) {
      return static_cast<std::uint8_t>(code);
    }
  }
  return std::nullopt;
}

// A character of the BMP as UTF-8: every glyph lies there.
std::string Utf8OfCharacter(char32_t character) {
  std::string text;
  if (character < 0x800) {
    text += static_cast<char>(0xC0 | character >> 6);
  } else {
    text += static_cast<char>(0xE0 | character >> 12);
    text += static_cast<char>(0x80 | (character >> 6 & 0x3F));
  }
  text += static_cast<char>(0x80 | (character & 0x3F));
  return text;
}

}  // namespace

std::optional<std::uint8_t> Cp437CodeOfCharacter(char32_t character) {
  if (character < 0x80) return static_cast<std::uint8_t>(character);
  if (character > 0xFFFF) return std::nullopt;
  // No character's UTF-8 starts another's, so a glyph found at its start is it.
  return NonAsciiCodeAt(Utf8OfCharacter(character), 0);
}

std::optional<std::string> Cp437FromUtf8(std::string_view text) {
  std::string codes;
  for (std::size_t at = 0; at < text.size();) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      codes += text[at++];
      continue;
    }
    const std::optional<std::uint8_t> code = NonAsciiCodeAt(text, at);
    if (!code) return std::nullopt;
    codes += static_cast<char>(*code);
    at += Cp437Glyph(*code).size();
  }
  return codes;
}

std::string Utf8FromCp437(std::string_view text) {
  std::string utf8;
  for (const char byte : text) {
    const auto code = static_cast<std::uint8_t>(byte);
    if (code < 0x80) {
      utf8 += byte;
    } else {
      utf8 += Cp437Glyph(code);
    }
  }
  return utf8;
}

}  // namespace tolvar
