// The wildcard matcher against a plain reference written here from its
// rules: "?" one character and "*" any run, matched by recursion; names
// that are both valid UTF-8 read by character with every letter folded,
// others byte by byte with only A to Z folded; a pattern ending in ".*"
// also takes a name without a dot; a pattern ending in "." takes only names
// without one, unless it has a dot before that final one, which then only
// ends it. The input is a pattern, a NUL, then a name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "system/case_fold.h"
#include "system/name_pattern.h"

namespace {

using Characters = std::vector<char32_t>;

// Longest pattern or name tried: the reference's table grows with their product.
constexpr std::size_t kMaxPart = 200;

// The characters of strict UTF-8 (shortest forms, no surrogates, nothing
// above U+10FFFF), or nothing when the text is not that.
std::optional<Characters> DecodeUtf8(std::string_view text) {
  Characters characters;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t c = 0;
    char32_t smallest = 0;
    if (lead < 0x80) {
      length = 1, c = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2, c = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, c = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, c = lead & 0x07, smallest = 0x10000;
    } else {
      return std::nullopt;
    }
    if (text.size() - i < length) return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      c = (c << 6) | (next & 0x3F);
    }
    if (c < smallest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    characters.push_back(c);
    i += length;
  }
  return characters;
}

char32_t FoldAToZ(char32_t c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

// Both texts as folded characters, in the one way the pair is compared.
struct FoldedPair {
  Characters first;
  Characters second;
};

FoldedPair Fold(std::string_view first, std::string_view second) {
  const auto decodedFirst = DecodeUtf8(first);
  const auto decodedSecond = DecodeUtf8(second);
  FoldedPair pair;
  if (decodedFirst && decodedSecond) {
    for (const char32_t c : *decodedFirst) pair.first.push_back(tolvar::FoldCase(c));
    for (const char32_t c : *decodedSecond) pair.second.push_back(tolvar::FoldCase(c));
  } else {
    for (const char c : first) pair.first.push_back(FoldAToZ(static_cast<unsigned char>(c)));
    for (const char c : second) pair.second.push_back(FoldAToZ(static_cast<unsigned char>(c)));
  }
  return pair;
}

// "?" and "*" by recursion, each (pattern, name) position worked out once.
class Glob {
 public:
  Glob(const Characters& pattern, const Characters& name)
      : pattern_(pattern),
        name_(name),
        known_((pattern.size() + 1) * (name.size() + 1), kUnknown) {}

  bool Matches() { return From(0, 0); }

 private:
  static constexpr signed char kUnknown = -1;

  bool From(std::size_t p, std::size_t n) {
    signed char& known = known_[p * (name_.size() + 1) + n];
    if (known == kUnknown) known = Decide(p, n) ? 1 : 0;
    return known == 1;
  }

  bool Decide(std::size_t p, std::size_t n) {
    if (p == pattern_.size()) return n == name_.size();
    if (pattern_[p] == U'*') return From(p + 1, n) || (n < name_.size() && From(p, n + 1));
    if (n == name_.size()) return false;
    return (pattern_[p] == U'?' || pattern_[p] == name_[n]) && From(p + 1, n + 1);
  }

  const Characters& pattern_;
  const Characters& name_;
  std::vector<signed char> known_;
};

bool HasNoDot(const Characters& name) {
  for (const char32_t c : name) {
    if (c == U'.') return false;
  }
  return true;
}

bool EndsWith(const Characters& text, std::u32string_view end) {
  return text.size() >= end.size() &&
         std::u32string_view(text.data() + text.size() - end.size(), end.size()) == end;
}

Characters WithoutLast(const Characters& text, std::size_t count) {
  return Characters(text.begin(), text.end() - static_cast<std::ptrdiff_t>(count));
}

bool GlobOrEmptyExtension(const Characters& pattern, const Characters& name) {
  if (Glob(pattern, name).Matches()) return true;
  return EndsWith(pattern, U".*") && HasNoDot(name) &&
         Glob(WithoutLast(pattern, 2), name).Matches();
}

bool ReferenceMatches(std::string_view patternText, std::string_view nameText) {
  const FoldedPair folded = Fold(patternText, nameText);
  if (EndsWith(folded.first, U".")) {
    // After an extension the final "." only ends the pattern.
    const Characters stem = WithoutLast(folded.first, 1);
    if (!HasNoDot(stem)) return GlobOrEmptyExtension(stem, folded.second);
    return HasNoDot(folded.second) && GlobOrEmptyExtension(stem, folded.second);
  }
  return GlobOrEmptyExtension(folded.first, folded.second);
}

bool ReferenceSame(std::string_view a, std::string_view b) {
  const FoldedPair folded = Fold(a, b);
  return folded.first == folded.second;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t separator = input.find('\0');
  if (separator == input.npos) return -1;  // no name: keep it out of the corpus
  const std::string_view pattern = input.substr(0, separator);
  const std::string_view name = input.substr(separator + 1);
  if (pattern.size() > kMaxPart || name.size() > kMaxPart) return -1;

  if (tolvar::MatchesPattern(pattern, name) != ReferenceMatches(pattern, name)) std::abort();
  // Without wildcards or a final ".", a pattern is an equal name, case ignored.
  const bool same = ReferenceSame(pattern, name);
  if (tolvar::SameNameIgnoringCase(pattern, name) != same) std::abort();
  if (!tolvar::HasWildcards(pattern) && !pattern.ends_with('.') &&
      tolvar::MatchesPattern(pattern, name) != same) {
    std::abort();
  }
  return 0;
}
