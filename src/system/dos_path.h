// A file name typed in DOS style ("INBOX\*.TXT", "\TMP\REPORT.TXT",
// "C:\TMP\REPORT.TXT" where the host has drives), taken apart into what a
// search of the host's directories walks.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace tolvar {

struct DosPath {
  // The host path the search starts from: "" the working directory, "/" the
  // root; with drives and shares also "C:/", "C:." and "//server/share/".
  std::string root;
  std::vector<std::string_view> directories;  // never empty, never a wildcard
  std::string_view last;                      // never empty; may hold "?" and "*"
};

// Nothing when the name can match no file on this host: empty (a zero byte
// ends it), a drive prefix where the host has no drives, a "/" (no host
// entry holds one), an empty component (it would name a directory, or
// nothing), a wildcard before the last component, or a ":" where a host
// with drives allows none. The views point into `name`.
std::optional<DosPath> SplitDosPath(std::string_view name, const FileNaming& naming = {});

// The host path of `entry` in `directory` (a root, or a path from one).
std::string JoinHostPath(const std::string& directory, std::string_view entry);

}  // namespace tolvar
