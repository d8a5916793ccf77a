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

}  // namespace tolvar
