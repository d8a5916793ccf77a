/*
 * Gathers the deepest directories a test walked and, once it found nothing, hands them to the file
 * system with a matcher for the next part of the name. BeginTest comes before the Reached calls,
 * Tell after them. Places and matcher outlast a test for reuse.
 */
#include "system/arrival_lookout.h"

#include "system/name_pattern.h"

namespace tolvar {

bool ArrivalWatchWanted(const std::optional<std::string>& setting) {
  return !setting || *setting != "off";
}

void ArrivalLookout::BeginTest() { count_ = 0; }

void ArrivalLookout::Reached(const std::string& directory, const PathStatus& status,
                             std::size_t depth) {
  // Depths 0, 1, 1 leave two places, both at depth 1; a later 0 is ignored.
  if (count_ == 0 || depth > depth_) {
    count_ = 0;
    depth_ = depth;
  } else if (depth < depth_ || count_ == kMostPlaces) {
    return;
  }
  if (where_.places.size() == count_) where_.places.emplace_back();
  // Assigned in place: a place reached at every test keeps its storage.
  where_.places[count_].directory = directory;
  where_.places[count_].status = status;
  ++count_;
}

void ArrivalLookout::FindOwnPlace(FileSystem& files, const SearchedName& name) {
  // With two directories in the name, tries depths 2, 1, 0.
  for (std::size_t depth = name.Path()->directories.size() + 1; depth-- > 0;) {
    const PathStatus status = files.StatusOf(name.OwnDirectory(depth));
    if (status.kind != EntryKind::kDirectory) continue;
    Reached(name.OwnDirectory(depth), status, depth);
    return;
  }
}

void ArrivalLookout::Aim(const SearchedName& name) {
  where_.holdFile = depth_ == name.Path()->directories.size();
  const std::string_view part = name.Parts()[depth_];
  // Equal text is not enough: a directory part and the last part take different matchers.
  if (part == aimedAt_ && where_.holdFile == aimedAtLast_ && where_.awaited) return;
  aimedAt_.assign(part);
  aimedAtLast_ = where_.holdFile;
  // Each matcher goes with the hint, so that the hint can outlive the test.
  if (where_.holdFile) {
    where_.awaited = [pattern = NamePattern(part)](std::string_view entry) {
      return pattern.Matches(entry);
    };
  } else {
    where_.awaited = [directory = NamePattern::WholeName(part)](std::string_view entry) {
      return directory.Matches(entry);
    };
  }
}

void ArrivalLookout::Tell(FileSystem& files, const SearchedName& name) {
  if (!name.Path()) {
    // Keeps Aim, which dereferences the path, from running below.
    count_ = 0;
  } else if (count_ == 0) {
    FindOwnPlace(files, name);
  }
  // Drops places an earlier test left beyond this count.
  where_.places.resize(count_);
  if (count_ > 0) Aim(name);
  files.ExpectArrival(where_);
}

}  // namespace tolvar
