// How a name typed in DOS style is compared with a host directory entry:
// case ignored, "?" and "*" as wildcards, a final "." for "no extension".
// Names that are valid UTF-8 are compared by character, with every letter
// that has a simple case folding folded; other names byte by byte, with
// only A to Z folded.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "system/case_fold.h"

namespace tolvar {

bool HasWildcards(std::string_view name);

// Every byte below 0x80.
bool IsAsciiName(std::string_view name);

// Equal names, case ignored (as above).
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

// Whether a directory entry is what the last part of a typed name asks
// for. "?" is one character, "*" any run of them; a pattern ending in ".*"
// also takes a name without a dot, as "REPORT.*" takes "report". As in
// DOS, a final "." stands for an empty extension: it ends the name, and
// where the name has no extension before it, asks for a name without a
// dot, as "NOEXT." takes "noext" and "*." any name without one, while
// "A.B." is "A.B" (and "FOO.." the name "FOO."). Without wildcards it is
// an equal name, case ignored.
bool MatchesPattern(std::string_view pattern, std::string_view name);

// MatchesPattern, or SameNameIgnoringCase, for one pattern and many
// names, as a directory's reading asks: what the pattern alone decides is
// decided once, and a name that cannot end as the pattern must is
// rejected by its last bytes before it is read whole.
class NamePattern {
 public:
  explicit NamePattern(std::string_view pattern);
  // A name compared whole, case ignored, as SameNameIgnoringCase does: a
  // directory on the way, where "?", "*" and a final "." stand for
  // themselves.
  static NamePattern WholeName(std::string_view name);

  // Inline, the end first: most entries of a reading end otherwise.
  bool Matches(std::string_view name) const {
    return !EndRulesOut(end_, name) && MatchesRest(name);
  }

 private:
  NamePattern(std::string_view glob, bool literal);
  // Read from the end, where names of one directory differ most: the
  // name's ASCII bytes after its last byte beyond ASCII are its last
  // characters either way it is read (in UTF-8 no such byte is part of a
  // longer character), so a mismatch among them rules the name out, and a
  // byte beyond ASCII leaves the rest to the matcher (a letter such as the
  // Kelvin sign folds to an ASCII one).
  static bool EndRulesOut(std::string_view end, std::string_view name) {
    // Each of the end's characters takes at least one byte of the name.
    if (end.size() > name.size()) return true;
    const char* last = name.data() + name.size() - end.size();
    for (std::size_t i = end.size(); i-- > 0;) {
      const auto c = static_cast<unsigned char>(last[i]);
      if (c >= 0x80) return false;
      if (FoldAscii(c) != static_cast<unsigned char>(end[i])) return true;
    }
    return false;
  }
  bool MatchesRest(std::string_view name) const;
  template <typename Reader>
  bool MatchesReading(std::string_view name) const;

  std::string glob_;  // the pattern without a final "."
  bool literal_;      // compared whole: no wildcards
  bool noDotWanted_ = false;
  bool ascii_;
  bool utf8_;
  // The ASCII characters, folded, the name must end with (EndRulesOut).
  std::string end_;
  // With ".*", the glob without it, which a name without a dot may match,
  // and what such a name must end with.
  bool emptyExtensionToo_ = false;
  std::string stem_;
  std::string stemEnd_;
};

// The spelling of a typed name without wildcards to look up as it stands,
// a final "." dropped: "NOEXT." is the file "NOEXT", "A.B." the file "A.B";
// a file spelt with that final dot is not the name.
std::string_view LookupSpelling(std::string_view typed);

}  // namespace tolvar
