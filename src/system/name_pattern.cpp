#include "system/name_pattern.h"

#include <cstddef>

#include "platform/utf8.h"
#include "system/case_fold.h"

namespace tolvar {
namespace {

// Reads one character of a name, folded, in one of the two ways names are
// compared; moves `position` past it.
char32_t NextByteFolded(std::string_view text, std::size_t& position) {
  const auto c = static_cast<unsigned char>(text[position++]);
  return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

// Only names that are valid UTF-8 throughout are read this way.
char32_t NextCharacterFolded(std::string_view text, std::size_t& position) {
  const Utf8Character c = DecodeUtf8(text, position).value();
  position += c.length;
  return FoldCase(c.character);
}

using ReadFolded = char32_t (*)(std::string_view, std::size_t&);

bool IsAscii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// ASCII names, the common case, take the byte reader: it folds A to Z as
// the character reader does, without decoding or the folding table.
ReadFolded ReaderFor(std::string_view a, std::string_view b) {
  if (IsAscii(a) && IsAscii(b)) return NextByteFolded;
  return IsValidUtf8(a) && IsValidUtf8(b) ? NextCharacterFolded : NextByteFolded;
}

bool SameName(std::string_view a, std::string_view b, ReadFolded read) {
  // Byte by byte, names of different lengths never match.
  if (read == NextByteFolded && a.size() != b.size()) return false;
  std::size_t i = 0;
  std::size_t k = 0;
  while (i < a.size() && k < b.size()) {
    if (read(a, i) != read(b, k)) return false;
  }
  return i == a.size() && k == b.size();
}

// Greedy match that moves the last "*" on by one character on a mismatch:
// at most pattern × name steps, with no recursion however many stars there are.
bool GlobMatch(std::string_view pattern, std::string_view name, ReadFolded read) {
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
      const char32_t wanted = read(pattern, nextP);
      const char32_t seen = read(name, nextN);
      if (pattern[p] == '?' || wanted == seen) {
        p = nextP;
        n = nextN;
        continue;
      }
    }
    if (star == kNoStar) return false;
    p = star + 1;
    read(name, starName);
    n = starName;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool HasNoDot(std::string_view name) { return name.find('.') == name.npos; }

bool GlobOrEmptyExtension(std::string_view pattern, std::string_view name, ReadFolded read) {
  if (GlobMatch(pattern, name, read)) return true;
  // DOS reads a name without a dot as having an empty extension, which ".*" takes.
  return pattern.ends_with(".*") && HasNoDot(name) &&
         GlobMatch(pattern.substr(0, pattern.size() - 2), name, read);
}

}  // namespace

bool HasWildcards(std::string_view name) { return name.find_first_of("?*") != name.npos; }

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  return SameName(a, b, ReaderFor(a, b));
}

bool MatchesPattern(std::string_view pattern, std::string_view name) {
  const ReadFolded read = ReaderFor(pattern, name);
  if (pattern.ends_with('.')) {
    return HasNoDot(name) && GlobOrEmptyExtension(LookupSpelling(pattern), name, read);
  }
  return GlobOrEmptyExtension(pattern, name, read);
}

std::string_view LookupSpelling(std::string_view typed) {
  return typed.ends_with('.') ? typed.substr(0, typed.size() - 1) : typed;
}

}  // namespace tolvar
