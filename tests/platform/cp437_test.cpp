#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tolvar {
namespace {

struct GlyphCase {
  std::uint8_t code;
  std::string_view glyph;
};

const GlyphCase kGlyphCases[] = {
    {0, " "},   {1, "☺"},   {2, "☻"},   {7, "•"},   {13, "♪"},       {27, "←"},  {31, "▼"},
    {32, " "},  {65, "A"},  {92, "\\"}, {126, "~"}, {127, "⌂"},      {128, "Ç"}, {176, "░"},
    {179, "│"}, {186, "║"}, {187, "╗"}, {188, "╝"}, {196, "─"},      {200, "╚"}, {201, "╔"},
    {205, "═"}, {219, "█"}, {224, "α"}, {254, "■"}, {255, "\u00A0"},
};

TEST(Cp437Glyphs, ScreenCodesShowAsTheirPcGlyphs) {
  for (const GlyphCase& c : kGlyphCases) {
    EXPECT_EQ(Cp437Glyph(c.code), c.glyph) << "code " << int{c.code};
  }
}

TEST(Cp437Glyphs, EveryCodeHasOneGlyph) {
  for (int code = 0; code < 256; ++code) {
    const std::string_view glyph = Cp437Glyph(static_cast<std::uint8_t>(code));
    ASSERT_FALSE(glyph.empty()) << code;
    // One UTF-8 sequence: a lead byte, then only continuation bytes.
    for (std::size_t i = 1; i < glyph.size(); ++i) {
      EXPECT_EQ(static_cast<unsigned char>(glyph[i]) & 0xC0, 0x80) << code;
    }
    // A control byte would move the terminal's cursor instead of showing a symbol.
    EXPECT_GE(static_cast<unsigned char>(glyph[0]), 0x20) << code;
    EXPECT_NE(static_cast<unsigned char>(glyph[0]), 0x7F) << code;
  }
}

TEST(Cp437Glyphs, EachGlyphIsOneUtf16Unit) {
  const struct {
    std::uint8_t code;
    char16_t unit;
  } cases[] = {{0, u' '},        {1, u'\u263A'},   {65, u'A'},       {130, u'\u00E9'},
               {186, u'\u2551'}, {201, u'\u2554'}, {219, u'\u2588'}, {255, u'\u00A0'}};
  for (const auto& c : cases) EXPECT_EQ(Cp437Unicode(c.code), c.unit) << int(c.code);
}

TEST(Cp437Glyphs, AGlyphLeadsBackToItsCodeAbove127) {
  const struct {
    std::string_view glyph;
    std::optional<std::uint8_t> code;
  } cases[] = {
      {"Ç", 128},
      {"é", 130},
      {"╔", 201},
      {"\u00A0", 255},
      {"A", std::nullopt},  // ASCII is its own code
      {"☺", std::nullopt},  // the symbol of code 1 stands for the control code
      {"⌂", std::nullopt},  // and that of 127 for Delete
      {"", std::nullopt},
      {"é!", std::nullopt},  // more than one glyph
      {"\xC3", std::nullopt},
      {"€", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(Cp437CodeOfGlyph(c.glyph), c.code) << c.glyph;
  for (int code = 0x80; code <= 0xFF; ++code) {
    EXPECT_EQ(Cp437CodeOfGlyph(Cp437Glyph(static_cast<std::uint8_t>(code))), code) << code;
  }
}

TEST(Cp437Glyphs, TypedCharactersBecomeTheirCodes) {
  const struct {
    char32_t character;
    std::optional<std::uint8_t> code;
  } cases[] = {{U'a', 'a'},
               {U'\x7F', 127},
               // the first character past ASCII, a control code no PC shows
               {char32_t{0x80}, std::nullopt},
               {U'\r', 13},
               {U'\x03', 3},
               {U'\x1B', 27},
               {U'\u00E9', 130},
               {U'\u00A3', 156},
               {U'\u20AC', std::nullopt},
               // beyond the basic plane, a lone surrogate, code 1's symbol
               {U'\U0001F600', std::nullopt},
               {char32_t{0xD800}, std::nullopt},
               {U'\u263A', std::nullopt}};
  for (const auto& c : cases) {
    EXPECT_EQ(Cp437CodeOfCharacter(c.character), c.code) << std::uint32_t(c.character);
  }
}

TEST(Cp437Texts, ATextThatCodePage437HoldsBecomesOneByteACharacter) {
  const struct {
    const char* utf8;
    std::optional<std::string> codes;
  } cases[] = {
      {"", ""},
      {"/F:REPORT.TXT \t~", "/F:REPORT.TXT \t~"},
      {"/F:CAF\u00C9.TXT", "/F:CAF\x90.TXT"},            // É
      {"\u00E9\u00A3\u2550\u00A0", "\x82\x9C\xCD\xFF"},  // é £ ═ and the no-break space
      {"caf\u00E9 \u20AC", std::nullopt},                // € has no form: the whole text
      {"\u263A", std::nullopt},    // the glyph of code 1 stands for a control code, not a letter
      {"\xC3", std::nullopt},      // a cut sequence is no character
      {"\xC2\x80", std::nullopt},  // U+0080
      {"\xC3\xA9\xFF", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp437FromUtf8(c.utf8), c.codes) << c.utf8;
    if (c.codes) {
      EXPECT_EQ(Utf8FromCp437(*c.codes), c.utf8) << c.utf8;
    }
  }
}

TEST(Cp437Texts, EveryCodeAbove127GoesToItsGlyphAndBack) {
  for (int code = 0; code <= 0xFF; ++code) {
    const std::string text(1, static_cast<char>(code));
    const std::string utf8 = Utf8FromCp437(text);
    EXPECT_EQ(utf8, code < 0x80 ? text : std::string(Cp437Glyph(static_cast<std::uint8_t>(code))));
    EXPECT_EQ(Cp437FromUtf8(utf8), text) << code;
  }
}

}  // namespace
}  // namespace tolvar
