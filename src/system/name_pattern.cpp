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
    return FoldAscii(static_cast<unsigned char>(text[position++]));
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

// Whatever follows a pattern's last wildcard (the whole of a name compared
// whole) must be the name's last characters, and so must the ASCII ones at
// its end: these, folded, are what the name must end with.
std::string EndOf(std::string_view glob, bool literal) {
  const std::size_t wildcard = literal ? glob.npos : glob.find_last_of("?*");
  std::string_view tail = wildcard == glob.npos ? glob : glob.substr(wildcard + 1);
  const auto beyondAscii = std::find_if(
      tail.rbegin(), tail.rend(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  tail.remove_prefix(static_cast<std::size_t>(tail.rend() - beyondAscii));
  std::string end;
  for (const char c : tail) {
    end.push_back(static_cast<char>(FoldAscii(static_cast<unsigned char>(c))));
  }
  return end;
}

bool HasNoDot(std::string_view name) { return name.find('.') == name.npos; }

}  // namespace

bool HasWildcards(std::string_view name) {
  return std::any_of(name.begin(), name.end(), [](char c) { return c == '?' || c == '*'; });
}

bool IsAsciiName(std::string_view name) { return IsAscii(name); }

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  return NamePattern::WholeName(a).Matches(b);
}

NamePattern::NamePattern(std::string_view glob, bool literal)
    : glob_(glob),
      literal_(literal),
      ascii_(IsAscii(glob)),
      utf8_(IsValidUtf8(glob)),
      end_(EndOf(glob, literal)) {}

NamePattern::NamePattern(std::string_view pattern)
    : NamePattern(LookupSpelling(pattern), !HasWildcards(pattern)) {
  noDotWanted_ = pattern.ends_with('.') && HasNoDot(glob_);
  emptyExtensionToo_ = glob_.ends_with(".*");
  if (!emptyExtensionToo_) return;
  stem_ = glob_.substr(0, glob_.size() - 2);
  stemEnd_ = EndOf(stem_, false);
}

NamePattern NamePattern::WholeName(std::string_view name) { return NamePattern(name, true); }

// After the end (with ".*" the glob ends in a wildcard, so that nothing is
// ruled out there for want of an extension).
bool NamePattern::MatchesRest(std::string_view name) const {
  if (noDotWanted_ && !HasNoDot(name)) return false;
  // ASCII names, the common case, take the byte reader: it folds A to Z as
  // the character reader does, without decoding or the folding table.
  const bool byCharacter = utf8_ && !(ascii_ && IsAscii(name)) && IsValidUtf8(name);
  return byCharacter ? MatchesReading<CharacterReader>(name) : MatchesReading<ByteReader>(name);
}

template <typename Reader>
bool NamePattern::MatchesReading(std::string_view name) const {
  if (literal_ ? SameName<Reader>(glob_, name) : GlobMatch<Reader>(glob_, name)) return true;
  // DOS reads a name without a dot as having an empty extension, which ".*" takes.
  return emptyExtensionToo_ && HasNoDot(name) && !EndRulesOut(stemEnd_, name) &&
         GlobMatch<Reader>(stem_, name);
}

bool MatchesPattern(std::string_view pattern, std::string_view name) {
  return NamePattern(pattern).Matches(name);
}

std::string_view LookupSpelling(std::string_view typed) {
  return typed.ends_with('.') ? typed.substr(0, typed.size() - 1) : typed;
}

}  // namespace tolvar
