// A file name typed in DOS style ("INBOX\*.TXT", "\TMP\REPORT.TXT"), taken
// apart into what a search of the host's directories walks.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace tolvar {

struct DosPath {
  bool fromRoot = false;                      // a leading "\": the host's root directory
  std::vector<std::string_view> directories;  // never empty, never a wildcard
  std::string_view last;                      // never empty; may hold "?" and "*"
};

// Nothing when the name can match no file on this host: empty (a zero byte
// ends it), a drive prefix, a "/" (no host entry holds one), an empty
// component (it would name a directory, or nothing), or a wildcard before
// the last component. The views point into `name`.
std::optional<DosPath> SplitDosPath(std::string_view name);

}  // namespace tolvar
