#include "system/name_pattern.h"

#include <cstddef>

namespace tolvar {
namespace {

char FoldCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameCharacter(char a, char b) { return FoldCase(a) == FoldCase(b); }

// Greedy match that moves the last "*" on by one on a mismatch: at most
// pattern × name steps, with no recursion however many stars there are.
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
    } else if (p < pattern.size() && (pattern[p] == '?' || SameCharacter(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (star != kNoStar) {
      p = star + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool HasWildcards(std::string_view name) { return name.find_first_of("?*") != name.npos; }

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!SameCharacter(a[i], b[i])) return false;
  }
  return true;
}

bool MatchesPattern(std::string_view pattern, std::string_view name) {
  if (GlobMatch(pattern, name)) return true;
  // DOS reads a name without a dot as having an empty extension, which ".*" takes.
  return pattern.ends_with(".*") && name.find('.') == name.npos &&
         GlobMatch(pattern.substr(0, pattern.size() - 2), name);
}

}  // namespace tolvar
