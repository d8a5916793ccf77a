/*
 * Take stores the typed name, spells it for the host and splits it, and Derive then builds the
 * views and joined paths from that split. The views point into spelling_, so the steps must run in
 * this order.
 */
#include "system/searched_name.h"

#include "system/host_spelling.h"
#include "system/name_pattern.h"

namespace tolvar {

SearchedName::SearchedName(const SearchedName& other) { *this = other; }

SearchedName& SearchedName::operator=(const SearchedName& other) {
  if (this == &other) return *this;
  taken_ = false;
  path_.reset();
  Derive();
  // taken_ was cleared above, so Take cannot return early and rebuilds the views on this object's
  // own spelling_.
  if (other.taken_) Take(other.typed_, other.naming_);
  return *this;
}

void SearchedName::Take(std::string_view typed, const FileNaming& naming) {
  if (taken_ && typed == typed_ && naming == naming_) return;
  taken_ = true;
  typed_.assign(typed);
  naming_ = naming;
  spelling_ = HostSpelling(typed, naming);
  path_ = SplitDosPath(spelling_, naming);
  Derive();
}

void SearchedName::Derive() {
  ownDirectories_.clear();
  parts_.clear();
  if (!path_) return;
  literal_ = !HasWildcards(path_->last);
  lookup_ = LookupSpelling(path_->last);
  // Entry 0 is the root and each directory adds one, so back() ends as the directory that holds
  // the last part.
  ownDirectories_.push_back(path_->root);
  for (const std::string_view directory : path_->directories) {
    ownDirectories_.push_back(JoinHostPath(ownDirectories_.back(), directory));
    parts_.push_back(directory);
  }
  ownSpelling_ = JoinHostPath(ownDirectories_.back(), lookup_);
  parts_.push_back(path_->last);
}

}  // namespace tolvar
