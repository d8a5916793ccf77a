#include "system/name_pattern.h"

#include <algorithm>
#include <cstddef>

#include "platform/utf8.h"
#include "system/case_fold.h"

namespace tolvar {
namespace {

// The two ways names are compared; each reads one character of a name,
// folded, and moves `position` past it. Called for every byte of every
// entry a reading matches, so they are types the matcher is built for,
// not pointers it calls through.
struct ByteReader {
  static char32_t Next(std::string_view text, std::size_t& position) {
    const auto c = static_cast<unsigned char>(text[position++]);
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
  }
};

// Only names that are valid UTF-8 throughout are read this way.
struct CharacterReader {
  static char32_t Next(std::string_view text, std::size_t& position) {
    const auto lead = static_cast<unsigned char>(text[position]);
    if (lead < 0x80) {
      ++position;
      return FoldCase(lead);
    }
    const Utf8Character c = DecodeUtf8(text, position).value();
    position += c.length;
    return FoldCase(c.character);
  }
};

// ASCII names, the common case, take the byte reader: it folds A to Z as
// the character reader does, without decoding or the folding table.
bool ReadByCharacter(std::string_view a, std::string_view b) {
  if (IsAscii(a) && IsAscii(b)) return false;
  return IsValidUtf8(a) && IsValidUtf8(b);
}

template <typename Reader>
bool SameName(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t k = 0;
  while (i < a.size() && k < b.size()) {
    if (Reader::Next(a, i) != Reader::Next(b, k)) return false;
  }
  return i == a.size() && k == b.size();
}

// Greedy match that moves the last "*" on by one character on a mismatch:
// at most pattern × name steps, with no recursion however many stars there are.
template <typename Reader>
bool GlobMatch(std::string_view pattern, std::string_view name) {
  constexpr std::size_t kNoStar = std::string_view::npos;
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t star = kNoStar;
  std::size_t starName = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      starName = n;
      continue;
    }
    if (p < pattern.size()) {
      std::size_t nextP = p;
      std::size_t nextN = n;
      const char32_t wanted = Reader::Next(pattern, nextP);
      const char32_t seen = Reader::Next(name, nextN);
      if (pattern[p] == '?' || wanted == seen) {
        p = nextP;
        n = nextN;
        continue;
      }
    }
    if (star == kNoStar) return false;
    p = star + 1;
    Reader::Next(name, starName);
    n = starName;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

char FoldAToZ(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whatever follows a pattern's last wildcard must be the name's last
// characters. Where that tail is ASCII and so are the name's last bytes,
// those bytes are those characters, read alike both ways: a name whose
// last bytes differ from the tail cannot match, and need not be matched.
// Anything else beyond ASCII (a letter such as the Kelvin sign folds to an
// ASCII one) leaves the answer to the matcher.
std::string_view TailOf(std::string_view pattern) {
  const std::size_t wildcard = pattern.find_last_of("?*");
  return wildcard == pattern.npos ? pattern : pattern.substr(wildcard + 1);
}

// Read from the end, where names of one directory differ most: the name's
// ASCII bytes after its last byte beyond ASCII are its last characters
// either way (in UTF-8 no such byte is part of a longer character), so a
// mismatch among them rules the name out, and a byte beyond ASCII leaves
// the rest to the matcher.
bool EndRulesOut(std::string_view asciiTail, std::string_view name) {
  // Each of the tail's characters takes at least one byte of the name.
  if (asciiTail.size() > name.size()) return true;
  const char* end = name.data() + name.size() - asciiTail.size();
  for (std::size_t i = asciiTail.size(); i-- > 0;) {
    if (static_cast<unsigned char>(end[i]) >= 0x80) return false;
    if (FoldAToZ(asciiTail[i]) != FoldAToZ(end[i])) return true;
  }
  return false;
}

bool TailRulesOut(std::string_view pattern, std::string_view name) {
  const std::string_view tail = TailOf(pattern);
  return IsAscii(tail) && EndRulesOut(tail, name);
}

bool HasNoDot(std::string_view name) { return name.find('.') == name.npos; }

}  // namespace

LastByte::LastByte(std::string_view text) {
  if (!text.empty() && static_cast<unsigned char>(text.back()) < 0x80) {
    folded_ = static_cast<int>(FoldCase(static_cast<unsigned char>(text.back())));
  }
}

bool HasWildcards(std::string_view name) {
  return std::any_of(name.begin(), name.end(), [](char c) { return c == '?' || c == '*'; });
}

bool IsAsciiName(std::string_view name) { return IsAscii(name); }

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  // Most names differ in their last character: an ASCII one is that byte.
  if (LastByte(a).RulesOut(b)) return false;
  if (ReadByCharacter(a, b)) return SameName<CharacterReader>(a, b);
  // Byte by byte, names of different lengths never match.
  return a.size() == b.size() && SameName<ByteReader>(a, b);
}

NamePattern::NamePattern(std::string_view pattern)
    : glob_(LookupSpelling(pattern)),
      noDotWanted_(pattern.ends_with('.') && HasNoDot(glob_)),
      emptyExtensionToo_(glob_.ends_with(".*")),
      ascii_(IsAscii(pattern)),
      utf8_(IsValidUtf8(pattern)) {
  const std::string_view tail = TailOf(glob_);
  if (IsAscii(tail)) asciiTail_ = std::string(tail);
  // With ".*" a name without a dot need not end so (and the tail is empty).
  if (asciiTail_ && !emptyExtensionToo_) end_ = LastByte(*asciiTail_);
}

bool NamePattern::MatchesWhole(std::string_view name) const {
  if (noDotWanted_ && !HasNoDot(name)) return false;
  // Before the name is read whole: most entries of a reading end otherwise.
  const bool endFits = !(asciiTail_ && EndRulesOut(*asciiTail_, name));
  if (!endFits && !emptyExtensionToo_) return false;
  const bool byCharacter = utf8_ && !(ascii_ && IsAscii(name)) && IsValidUtf8(name);
  return byCharacter ? MatchesReading<CharacterReader>(name, endFits)
                     : MatchesReading<ByteReader>(name, endFits);
}

template <typename Reader>
bool NamePattern::MatchesReading(std::string_view name, bool endFits) const {
  if (endFits && GlobMatch<Reader>(glob_, name)) return true;
  // DOS reads a name without a dot as having an empty extension, which ".*" takes.
  if (!emptyExtensionToo_ || !HasNoDot(name)) return false;
  const std::string_view withoutExtension = std::string_view(glob_).substr(0, glob_.size() - 2);
  return !TailRulesOut(withoutExtension, name) && GlobMatch<Reader>(withoutExtension, name);
}

bool MatchesPattern(std::string_view pattern, std::string_view name) {
  return NamePattern(pattern).Matches(name);
}

std::string_view LookupSpelling(std::string_view typed) {
  return typed.ends_with('.') ? typed.substr(0, typed.size() - 1) : typed;
}

}  // namespace tolvar
