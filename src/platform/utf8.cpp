/*
 * Reads, checks and writes UTF-8 and measures it in UTF-16 units. Reading is layered: the lead
 * byte gives a length, Utf8SequenceAt confirms that the bytes are there, and DecodeUtf8 adds the
 * range checks and builds the number. Validation walks the text through DecodeUtf8, while
 * Utf16Length needs the shape alone and so accepts text that validation refuses. No state is kept
 * between calls.
 */
#include "platform/utf8.h"

#include <cstdint>
#include <cstring>

namespace tolvar {

std::size_t Utf8LeadLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool IsUtf8Continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

std::size_t Utf8SequenceAt(std::string_view text, std::size_t at) {
  if (at >= text.size()) return 0;
  const std::size_t length = Utf8LeadLength(static_cast<unsigned char>(text[at]));
  // The test above guarantees at < size, so the subtraction cannot wrap; at + length could, for a
  // huge position.
  if (length == 0 || length > text.size() - at) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if (!IsUtf8Continuation(static_cast<unsigned char>(text[at + k]))) return 0;
  }
  return length;
}

namespace {

// The second byte's range narrows after four lead bytes; every other lead
// byte takes any continuation byte.
bool SecondByteAllowed(unsigned char lead, unsigned char second) {
  if (lead == 0xE0) return second >= 0xA0;  // below: overlong
  if (lead == 0xED) return second <= 0x9F;  // above: a surrogate
  if (lead == 0xF0) return second >= 0x90;  // below: overlong
  if (lead == 0xF4) return second <= 0x8F;  // above: beyond U+10FFFF
  return true;
}

}  // namespace

std::optional<Utf8Character> DecodeUtf8(std::string_view text, std::size_t at) {
  const std::size_t length = Utf8SequenceAt(text, at);
  if (length == 0) return std::nullopt;
  const auto lead = static_cast<unsigned char>(text[at]);
  if (length == 1) return Utf8Character{lead, 1};
  // A length of two or more means that the second byte exists.
  if (!SecondByteAllowed(lead, static_cast<unsigned char>(text[at + 1]))) return std::nullopt;
  // The shift leaves the lead byte's payload: mask 0x1F for two bytes, 0x0F for three, 0x07 for
  // four. E2 82 AC starts as 2, becomes 0x82, then 0x20AC.
  char32_t character = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    character = (character << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3F);
  }
  return Utf8Character{character, length};
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::optional<Utf8Character> c = DecodeUtf8(text, at);
    if (!c) return false;
    // A decoded length is at least 1, so the loop ends; an empty text is valid.
    at += c->length;
  }
  return true;
}

// Nothing is checked here: a surrogate comes out as three bytes that DecodeUtf8 refuses.
std::string EncodeUtf8(char32_t character) {
  std::string bytes;
  const auto put = [&](char32_t bits) { bytes += static_cast<char>(bits); };
  if (character < 0x80) {
    put(character);
  } else if (character < 0x800) {
    // The shift binds tighter than the bitwise or: U+00E9 gives C3, then A9.
    put(0xC0 | character >> 6);
    put(0x80 | (character & 0x3F));
  } else if (character < 0x10000) {
    put(0xE0 | character >> 12);
    put(0x80 | (character >> 6 & 0x3F));
    put(0x80 | (character & 0x3F));
  } else {
    put(0xF0 | character >> 18);
    put(0x80 | (character >> 12 & 0x3F));
    put(0x80 | (character >> 6 & 0x3F));
    put(0x80 | (character & 0x3F));
  }
  return bytes;
}

std::u16string Utf16OfCharacter(char32_t character) {
  if (character < 0x10000) return std::u16string(1, static_cast<char16_t>(character));
  // The 20 bits left are split into two tens: U+1F600 leaves 0xF600, which gives D83D and DE00.
  const char32_t above = character - 0x10000;
  return {static_cast<char16_t>(0xD800 | above >> 10),
          static_cast<char16_t>(0xDC00 | (above & 0x3FF))};
}

std::size_t Utf16Length(std::string_view text) {
  std::size_t units = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = Utf8SequenceAt(text, at);
    units += length == 4 ? 2 : 1;
    // A byte that starts no whole sequence is stepped over alone, so the next one gets its own
    // look.
    at += length == 0 ? 1 : length;
  }
  return units;
}

bool IsAscii(std::string_view text) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  std::size_t i = 0;
  for (; i + sizeof(std::uint64_t) <= text.size(); i += sizeof(std::uint64_t)) {
    std::uint64_t word = 0;
    // Copied because the text may start at any address, where a direct 64-bit read could be
    // misaligned. Byte order does not matter to the mask.
    std::memcpy(&word, text.data() + i, sizeof word);
    if ((word & kHighBits) != 0) return false;
  }
  // The last zero to seven bytes, too few for a word.
  for (; i < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
  }
  return true;
}

}  // namespace tolvar
