#include "platform/cp437.h"

#include <array>
#include <string>

#include "platform/utf8.h"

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

std::array<std::string, 256> BuildTable() {
  std::array<std::string, 256> table;
  std::size_t code = 0;
  for (std::string_view row : kGlyphRows) {
    for (std::size_t at = 0; at < row.size(); ++code) {
      const std::size_t length = Utf8LeadLength(static_cast<unsigned char>(row[at]));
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
  // Every glyph is one valid character of the BMP.
  return static_cast<char16_t>(DecodeUtf8(Cp437Glyph(code), 0)->character);
}

std::optional<std::uint8_t> Cp437CodeOfGlyph(std::string_view glyph) {
  for (int code = 0x80; code <= 0xFF; ++code) {
    const auto byte = static_cast<std::uint8_t>(code);
    if (glyph == Cp437Glyph(byte)) return byte;
  }
  return std::nullopt;
}

std::optional<std::uint8_t> Cp437CodeOfCharacter(char32_t character) {
  if (character < 0x80) return static_cast<std::uint8_t>(character);
  return Cp437CodeOfGlyph(EncodeUtf8(character));
}

std::optional<std::string> Cp437FromUtf8(std::string_view text) {
  std::string codes;
  for (std::size_t at = 0; at < text.size();) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      codes += text[at++];
      continue;
    }
    // A byte that starts no whole sequence makes an empty glyph, which is none.
    const std::size_t length = Utf8SequenceAt(text, at);
    const std::optional<std::uint8_t> code = Cp437CodeOfGlyph(text.substr(at, length));
    if (!code) return std::nullopt;
    codes += static_cast<char>(*code);
    at += length;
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
