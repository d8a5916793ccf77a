// UTF-8, written once for every floor: the lengths its lead bytes announce,
// one character read with or without the checks, a character written, and
// the UTF-16 a text becomes on a host that speaks it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tolvar {

// The bytes of the sequence that `lead` starts: 1 for ASCII, 2 for C2 to DF,
// 3 for E0 to EF, 4 for F0 to F4. 0 for a byte that starts none: a
// continuation byte, C0 and C1 (only ever overlong) and F5 to FF (beyond
// U+10FFFF).
std::size_t Utf8LeadLength(unsigned char lead);

// 10xxxxxx, the bytes after a lead byte.
bool IsUtf8Continuation(unsigned char byte);

// The bytes of the sequence at `at` when its lead byte and every
// continuation byte it announces are there; 0 when none starts there (a
// byte that leads none, a sequence cut short). The shape alone: an overlong
// three- or four-byte form, a surrogate or a number above U+10FFFF passes.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t at);

struct Utf8Character {
  char32_t character;
  std::size_t length;  // its bytes
};

// The character at `at`, checked: the shortest form only, no surrogates,
// nothing above U+10FFFF. None for anything else, a sequence cut short
// included.
std::optional<Utf8Character> DecodeUtf8(std::string_view text, std::size_t at);

// Every character of the text decodes.
bool IsValidUtf8(std::string_view text);

// No byte of the text is beyond ASCII. Eight bytes at a time: a directory's
// reading asks it of every entry, and the output of every line written.
bool IsAscii(std::string_view text);

// The bytes of `character`, any number up to U+10FFFF.
std::string EncodeUtf8(char32_t character);

// `character` as UTF-16: one unit, or a surrogate pair beyond U+FFFF.
std::u16string Utf16OfCharacter(char32_t character);

// The UTF-16 units a host that speaks UTF-16 makes of the text: 2 for a
// four-byte sequence, 1 for any other whole sequence, and 1 for each byte
// that starts no whole sequence.
std::size_t Utf16Length(std::string_view text);

}  // namespace tolvar
