#include "system/name_pattern.h"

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

bool IsAscii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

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
bool TailRulesOut(std::string_view pattern, std::string_view name) {
  const std::size_t wildcard = pattern.find_last_of("?*");
  const std::string_view tail = wildcard == pattern.npos ? pattern : pattern.substr(wildcard + 1);
  if (!IsAscii(tail)) return false;
  // Each of the tail's characters takes at least one byte of the name.
  if (tail.size() > name.size()) return true;
  const std::string_view end = name.substr(name.size() - tail.size());
  if (!IsAscii(end)) return false;
  for (std::size_t i = 0; i < tail.size(); ++i) {
    if (FoldAToZ(tail[i]) != FoldAToZ(end[i])) return true;
  }
  return false;
}

template <typename Reader>
bool Glob(std::string_view pattern, std::string_view name) {
  return !TailRulesOut(pattern, name) && GlobMatch<Reader>(pattern, name);
}

bool HasNoDot(std::string_view name) { return name.find('.') == name.npos; }

template <typename Reader>
bool GlobOrEmptyExtension(std::string_view pattern, std::string_view name) {
  if (Glob<Reader>(pattern, name)) return true;
  // DOS reads a name without a dot as having an empty extension, which ".*" takes.
  return pattern.ends_with(".*") && HasNoDot(name) &&
         Glob<Reader>(pattern.substr(0, pattern.size() - 2), name);
}

template <typename Reader>
bool Matches(std::string_view pattern, std::string_view name) {
  if (pattern.ends_with('.')) {
    return HasNoDot(name) && GlobOrEmptyExtension<Reader>(LookupSpelling(pattern), name);
  }
  return GlobOrEmptyExtension<Reader>(pattern, name);
}

}  // namespace

bool HasWildcards(std::string_view name) { return name.find_first_of("?*") != name.npos; }

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (ReadByCharacter(a, b)) return SameName<CharacterReader>(a, b);
  // Byte by byte, names of different lengths never match.
  return a.size() == b.size() && SameName<ByteReader>(a, b);
}

bool MatchesPattern(std::string_view pattern, std::string_view name) {
  return ReadByCharacter(pattern, name) ? Matches<CharacterReader>(pattern, name)
                                        : Matches<ByteReader>(pattern, name);
}

std::string_view LookupSpelling(std::string_view typed) {
  return typed.ends_with('.') ? typed.substr(0, typed.size() - 1) : typed;
}

}  // namespace tolvar
