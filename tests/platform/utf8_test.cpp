#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tolvar {
namespace {

TEST(Utf8, EachLeadByteAnnouncesItsLength) {
  struct Case {
    unsigned char lead;
    // Zero says that no sequence can start with this byte.
    std::size_t length;
  };
  const Case cases[] = {
      {0x00, 1}, {0x41, 1}, {0x7F, 1},             // ASCII
      {0x80, 0}, {0xBF, 0},                        // continuation bytes
      {0xC0, 0}, {0xC1, 0},                        // only ever overlong
      {0xC2, 2}, {0xDF, 2},                        // two bytes
      {0xE0, 3}, {0xEF, 3},                        // three bytes
      {0xF0, 4}, {0xF4, 4},                        // four bytes
      {0xF5, 0}, {0xF7, 0}, {0xF8, 0}, {0xFF, 0},  // beyond U+10FFFF
  };
  for (const Case& c : cases) {
    // The cast to int makes the message show a hexadecimal number instead of a raw character.
    EXPECT_EQ(Utf8LeadLength(c.lead), c.length) << std::hex << int{c.lead};
  }
}

TEST(Utf8, OnlyTenXxxxxxContinues) {
  // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
  // never end.
  for (int byte = 0; byte < 256; ++byte) {
    EXPECT_EQ(IsUtf8Continuation(static_cast<unsigned char>(byte)), byte >= 0x80 && byte <= 0xBF)
        << byte;
  }
}

// One table for both readers: the shape alone (Utf8SequenceAt) and the
// checked character (DecodeUtf8).
struct ReadCase {
  const char* name;
  std::string text;
  std::size_t shape;                  // Utf8SequenceAt(text, 0)
  std::optional<char32_t> character;  // DecodeUtf8(text, 0), its length then `shape`
};

// A shape of 3 or 4 without a character marks well-formed bytes with a forbidden value: E0 9F BF
// carries U+07FF, which two bytes can hold, and F4 90 80 80 carries U+110000. A shape of 0 marks a
// bad lead or a missing continuation. NUL is built by count, since a string made from a literal
// would stop at it and be empty. The "!" after e acute shows that the length ends with the
// character.
const ReadCase kReadCases[] = {
    {"NUL", std::string(1, '\0'), 1, U'\0'},
    {"the last ASCII", "\x7F", 1, U'\x7F'},
    {"a lone continuation", "\x80", 0, std::nullopt},
    {"C1 leads an overlong form", "\xC1\xBF", 0, std::nullopt},
    {"C0 leads an overlong slash", "\xC0\xAF", 0, std::nullopt},
    {"the first two-byte form", "\xC2\x80", 2, U'\u0080'},
    {"the last two-byte form", "\xDF\xBF", 2, U'\u07FF'},
    {"e acute", "\xC3\xA9!", 2, U'\u00E9'},
    {"overlong three bytes", "\xE0\x9F\xBF", 3, std::nullopt},
    {"the first three-byte form", "\xE0\xA0\x80", 3, U'\u0800'},
    {"the last before the surrogates", "\xED\x9F\xBF", 3, U'\uD7FF'},
    {"the first surrogate", "\xED\xA0\x80", 3, std::nullopt},
    {"the last surrogate", "\xED\xBF\xBF", 3, std::nullopt},
    {"the first after the surrogates", "\xEE\x80\x80", 3, U'\uE000'},
    {"the euro sign", "\xE2\x82\xAC", 3, U'\u20AC'},
    {"the last of the basic plane", "\xEF\xBF\xBF", 3, U'\uFFFF'},
    {"overlong four bytes", "\xF0\x8F\xBF\xBF", 4, std::nullopt},
    {"the first four-byte form", "\xF0\x90\x80\x80", 4, U'\U00010000'},
    {"U+10FFFF", "\xF4\x8F\xBF\xBF", 4, U'\U0010FFFF'},
    {"above U+10FFFF", "\xF4\x90\x80\x80", 4, std::nullopt},
    {"F5 leads none", "\xF5\x80\x80\x80", 0, std::nullopt},
    {"two bytes cut short", "\xC3", 0, std::nullopt},
    {"three bytes cut short", "\xE2\x82", 0, std::nullopt},
    {"four bytes cut short", "\xF0\x9F\x98", 0, std::nullopt},
    {"a letter where a continuation belongs", "\xC3x", 0, std::nullopt},
    {"a lead where a continuation belongs", "\xE2\xC3\xA9", 0, std::nullopt},
};

TEST(Utf8, ASequenceIsWholeWhenEveryContinuationIsThere) {
  for (const ReadCase& c : kReadCases) {
    EXPECT_EQ(Utf8SequenceAt(c.text, 0), c.shape) << c.name;
  }
}

TEST(Utf8, OnlyShortestFormsWithinUnicodeDecode) {
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE(c.name);
    const std::optional<Utf8Character> read = DecodeUtf8(c.text, 0);
    // A mismatch has to end the test here, because the lines below dereference both optionals.
    ASSERT_EQ(read.has_value(), c.character.has_value());
    if (!read) continue;
    EXPECT_EQ(read->character, *c.character);
    EXPECT_EQ(read->length, c.shape);
  }
}

TEST(Utf8, ACharacterIsReadWhereItStarts) {
  const std::string text = "caf\xC3\xA9!";
  // The letters c, a and f take offsets 0 to 2, so the two-byte character starts at 3 and offset 4
  // is its continuation byte.
  const std::optional<Utf8Character> read = DecodeUtf8(text, 3);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->character, U'\u00E9');
  EXPECT_EQ(read->length, 2u);
  EXPECT_FALSE(DecodeUtf8(text, 4));  // inside the character
  // An offset equal to the size is allowed and finds nothing.
  EXPECT_FALSE(DecodeUtf8(text, text.size()));
  EXPECT_EQ(Utf8SequenceAt(text, text.size()), 0u);
}

// A text that ends in a sequence cut short, read by every reader. Each is
// given the text twice: alone in an allocation of its exact size, so that a
// byte read past its end is a fault the sanitizer build stops at; and with
// the missing continuation bytes in memory right after the view's end, so
// that a reader that looks there finds a whole sequence and gives a wrong
// answer in any build.
TEST(Utf8, ASequenceCutShortAtTheEndIsNeverReadPastTheEnd) {
  struct Case {
    std::string_view cut;   // the text's last bytes
    std::string_view rest;  // what would make them whole
  };
  const Case cases[] = {
      {"\xC3", "\xA9"},         {"\xE2", "\x82\xAC"},     {"\xE2\x82", "\xAC"},
      {"\xF0", "\x9F\x98\x80"}, {"\xF0\x9F", "\x98\x80"}, {"\xF0\x9F\x98", "\x80"},
  };
  for (const Case& c : cases) {
    const std::string text = "ab" + std::string(c.cut);
    SCOPED_TRACE(text);
    const std::string followed = text + std::string(c.rest);
    const auto alone = std::make_unique<char[]>(text.size());
    std::memcpy(alone.get(), text.data(), text.size());
    for (const std::string_view view : {std::string_view(alone.get(), text.size()),
                                        std::string_view(followed).substr(0, text.size())}) {
      EXPECT_EQ(Utf8SequenceAt(view, 2), 0u);
      EXPECT_FALSE(DecodeUtf8(view, 2));
      EXPECT_FALSE(IsValidUtf8(view));
      EXPECT_FALSE(IsAscii(view));
      EXPECT_EQ(Utf16Length(view), text.size());  // each byte of the cut on its own
    }
  }
}

TEST(Utf8, OnlyShortestFormsWithinUnicodeAreValid) {
  struct Case {
    const char* text;
    bool valid;
  };
  // One bad byte anywhere makes the whole text invalid, while an empty text is valid. The E9 in
  // the fifth case is e acute in Latin-1, but in UTF-8 it leads three bytes, and two are missing.
  const Case cases[] = {
      {"plain", true},
      {"", true},
      {"caf\xC3\xA9", true},
      {"\xE2\x82\xAC", true},
      {"\xF4\x8F\xBF\xBF", true},  // U+10FFFF
      {"caf\xE9", false},
      {"\xC3", false},      // cut short
      {"\xC0\xAF", false},  // overlong "/"
      {"\xE0\x80\xAF", false},
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\x80", false},
      {"ok\xC3\xA9then\x80", false},  // a bad byte after good characters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsValidUtf8(c.text), c.valid);
  }
}

TEST(Utf8, EveryCharacterIsWrittenInItsShortestFormAndReadBack) {
  struct Case {
    char32_t character;
    std::string bytes;
  };
  const Case cases[] = {
      {U'\0', std::string(1, '\0')},
      {U'\x7F', "\x7F"},
      {U'\u0080', "\xC2\x80"},
      {U'\u07FF', "\xDF\xBF"},
      {U'\u0800', "\xE0\xA0\x80"},
      {U'\uFFFF', "\xEF\xBF\xBF"},
      {U'\U00010000', "\xF0\x90\x80\x80"},
      {U'\U0010FFFF', "\xF4\x8F\xBF\xBF"},
  };
  for (const Case& c : cases) {
    // C++20 does not let a char32_t be written to a narrow stream, so the messages print its
    // number.
    const std::uint32_t number = c.character;
    EXPECT_EQ(EncodeUtf8(c.character), c.bytes) << number;
    const std::optional<Utf8Character> read = DecodeUtf8(c.bytes, 0);
    ASSERT_TRUE(read) << number;
    EXPECT_EQ(read->character, c.character) << number;
  }
}

// For U+1F600, taking away 0x10000 leaves 0xF600. Its upper ten bits, 0x3D, are added to 0xD800
// and its lower ten, 0x200, to 0xDC00, which gives D83D DE00.
TEST(Utf8, CharactersBeyondTheBasicPlaneBecomeASurrogatePair) {
  struct Case {
    char32_t character;
    std::u16string units;
  };
  const Case cases[] = {
      {U'A', u"A"},
      {U'\uFFFF', u"\uFFFF"},
      {U'\U00010000', {0xD800, 0xDC00}},
      {U'\U0001F600', {0xD83D, 0xDE00}},
      {U'\U0010FFFF', {0xDBFF, 0xDFFF}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf16OfCharacter(c.character), c.units) << std::uint32_t{c.character};
  }
}

// The text need not be valid. A whole sequence of up to three bytes counts one unit, a four-byte
// one counts two, and a byte outside a whole sequence counts one. FF C3 gives 2, since FF leads
// nothing and C3 lacks its continuation.
TEST(Utf8, Utf16CountsWholeSequencesAndEveryStrayByte) {
  struct Case {
    std::string text;
    std::size_t units;
  };
  const Case cases[] = {
      {"", 0},
      {"abc", 3},
      {"\xC3\xA9", 1},
      {"\xEF\xBF\xBF", 1},
      {"\xF0\x90\x80\x80", 2},
      {"\xF0\x9F\x98", 3},  // cut short: each byte on its own
      {"\xFF\xC3", 2},
      {"\xED\xA0\x80", 1},  // the shape is whole, so it counts as one
  };
  for (const Case& c : cases) EXPECT_EQ(Utf16Length(c.text), c.units) << c.text;
}

}  // namespace
}  // namespace tolvar
