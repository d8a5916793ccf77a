// How a name typed in DOS style is compared with a host directory entry:
// case ignored, "?" and "*" as wildcards, a final "." for "no extension".
// Names that are valid UTF-8 are compared by character, with every letter
// that has a simple case folding folded; other names byte by byte, with
// only A to Z folded.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "system/case_fold.h"

namespace tolvar {

bool HasWildcards(std::string_view name);

// Every byte below 0x80.
bool IsAsciiName(std::string_view name);

// Equal names, case ignored (as above).
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

// The last byte of a name, or of what a pattern's name must end with,
// folded, when it is ASCII: an entry whose last byte is ASCII and folds
// otherwise is not that name and does not end so. Judged inline, first,
// for every entry of a reading, where most entries differ there.
class LastByte {
 public:
  LastByte() = default;
  explicit LastByte(std::string_view text);
  bool RulesOut(std::string_view name) const {
    if (folded_ < 0 || name.empty()) return false;
    const auto last = static_cast<unsigned char>(name.back());
    return last < 0x80 && static_cast<int>(FoldCase(last)) != folded_;
  }

 private:
  int folded_ = -1;  // none: empty, or beyond ASCII
};

// SameNameIgnoringCase for one name and many entries.
class CaseBlindName {
 public:
  explicit CaseBlindName(std::string_view name) : name_(name), last_(name) {}
  bool Matches(std::string_view entry) const {
    return !last_.RulesOut(entry) && SameNameIgnoringCase(entry, name_);
  }

 private:
  std::string name_;
  LastByte last_;
};

// Whether a directory entry is what the last part of a typed name asks
// for. "?" is one character, "*" any run of them; a pattern ending in ".*"
// also takes a name without a dot, as "REPORT.*" takes "report". As in
// DOS, a final "." stands for an empty extension: it ends the name, and
// where the name has no extension before it, asks for a name without a
// dot, as "NOEXT." takes "noext" and "*." any name without one, while
// "A.B." is "A.B" (and "FOO.." the name "FOO."). Without wildcards it is
// an equal name, case ignored.
bool MatchesPattern(std::string_view pattern, std::string_view name);

// MatchesPattern for one pattern and many names, as a directory's reading
// asks: what the pattern alone decides is decided once.
class NamePattern {
 public:
  explicit NamePattern(std::string_view pattern);
  bool Matches(std::string_view name) const { return !end_.RulesOut(name) && MatchesWhole(name); }

 private:
  bool MatchesWhole(std::string_view name) const;
  // endFits: the end of the name does not already rule the glob out.
  template <typename Reader>
  bool MatchesReading(std::string_view name, bool endFits) const;

  std::string glob_;  // the pattern without a final "."
  bool noDotWanted_;
  bool emptyExtensionToo_;  // ".*" also takes a name without a dot
  bool ascii_;
  bool utf8_;
  // What follows the last wildcard, when it is ASCII: the name must end so.
  std::optional<std::string> asciiTail_;
  LastByte end_;  // of asciiTail_, when the name must end so
};

// The spelling of a typed name without wildcards to look up as it stands,
// a final "." dropped: "NOEXT." is the file "NOEXT", "A.B." the file "A.B";
// a file spelt with that final dot is not the name.
std::string_view LookupSpelling(std::string_view typed);

}  // namespace tolvar
