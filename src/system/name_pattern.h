// How a name typed in DOS style is compared with a host directory entry:
// case ignored, "?" and "*" as wildcards, a final "." for "no extension".
// Names that are valid UTF-8 are compared by character, with every letter
// that has a simple case folding folded; other names byte by byte, with
// only A to Z folded.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolvar {

bool HasWildcards(std::string_view name);

// Every byte below 0x80.
bool IsAsciiName(std::string_view name);

// Equal names, case ignored (as above).
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

// Whether a directory entry is what the last part of a typed name asks
// for. "?" is one character, "*" any run of them; a pattern ending in ".*"
// also takes a name without a dot, as "REPORT.*" takes "report"; a name or
// pattern ending in "." takes only names without a dot, as "NOEXT." takes
// "noext" and "*." any name without one. Without wildcards it is an equal
// name, case ignored.
bool MatchesPattern(std::string_view pattern, std::string_view name);

// MatchesPattern for one pattern and many names, as a directory's reading
// asks: what the pattern alone decides is decided once.
class NamePattern {
 public:
  explicit NamePattern(std::string_view pattern);
  bool Matches(std::string_view name) const;

 private:
  template <typename Reader>
  bool MatchesReading(std::string_view name) const;

  std::string glob_;  // the pattern without a final "."
  bool noDotWanted_;
  bool emptyExtensionToo_;  // ".*" also takes a name without a dot
  bool ascii_;
  bool utf8_;
  // What follows the last wildcard, when it is ASCII: the name must end so.
  std::optional<std::string> asciiTail_;
};

// The spelling of a typed name without wildcards to look up as it stands:
// "NOEXT." is the file "NOEXT".
std::string_view LookupSpelling(std::string_view typed);

}  // namespace tolvar
