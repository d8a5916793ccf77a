// The name a run's file test looks for, taken apart once: a run tests the
// same name again and again, and what follows from it stays the same for
// as long as the name and the host's naming do.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "system/dos_path.h"

namespace tolvar {

class SearchedName {
 public:
  SearchedName() = default;
  // Its views point into its own spelling: a copy takes the name apart anew.
  SearchedName(const SearchedName& other);
  SearchedName& operator=(const SearchedName& other);

  // The name as typed, taken apart unless it is the one taken last under
  // the same naming.
  void Take(std::string_view typed, const FileNaming& naming);

  // Nothing when the name can match no file on this host (SplitDosPath).
  const std::optional<DosPath>& Path() const { return path_; }

  // What follows hold only when there is a Path.
  // No wildcard in the last part.
  bool Literal() const { return literal_; }
  // The last part as a literal is looked up (LookupSpelling).
  std::string_view Lookup() const { return lookup_; }
  // The host path of the name's own spelling down to its directory
  // `depth` (0: where the search starts, the root).
  const std::string& OwnDirectory(std::size_t depth) const { return ownDirectories_[depth]; }
  // The whole name in its own spelling, its last part as looked up.
  const std::string& OwnSpelling() const { return ownSpelling_; }
  // The directories, then the last part.
  const std::vector<std::string_view>& Parts() const { return parts_; }

 private:
  void Derive();

  bool taken_ = false;
  std::string typed_;
  FileNaming naming_;
  std::string spelling_;  // as the host spells it, which path_ points into
  std::optional<DosPath> path_;
  bool literal_ = false;
  std::string_view lookup_;
  std::vector<std::string> ownDirectories_;
  std::string ownSpelling_;
  std::vector<std::string_view> parts_;
};

}  // namespace tolvar
