#include "system/file_exists.h"

#include <algorithm>
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "system/dos_path.h"

namespace tolvar {
namespace {

constexpr Int16 kLongestName = 64;

// The (directory, part) pairs one search has walked. Most searches walk a
// few, kept in place; only links that fan out make more. A directory is
// known by its device and inode where its file system promises them
// unique, and otherwise by the path walked: two directories there may
// share the numbers.
class Visits {
 public:
  // False when the pair was walked before.
  bool First(const std::string& directory, const PathStatus& status, std::size_t part) {
    if (!status.uniqueIdentity) return byPath_.emplace(directory, part).second;
    const Visit visit{status.device, status.inode, part};
    const auto few = std::span(few_).first(fewCount_);
    if (std::find(few.begin(), few.end(), visit) != few.end()) return false;
    if (fewCount_ < few_.size()) {
      few_[fewCount_++] = visit;
      return true;
    }
    return many_.insert(visit).second;
  }

 private:
  struct Visit {
    std::uint64_t device;
    std::uint64_t inode;
    std::size_t part;
    auto operator<=>(const Visit&) const = default;
  };

  std::array<Visit, 8> few_{};
  std::size_t fewCount_ = 0;
  std::set<Visit> many_;  // past the first few
  std::set<std::pair<std::string, std::size_t>> byPath_;
};

// One search for a file matching a DOS-style name. The name's own spelling
// is tried first in one lookup, before any directory is read (after their
// status, where a reading kept may show it absent); only on a case-sensitive
// host, and only when that finds no file, are directories read to find
// other spellings. A directory
// reached again at the same part of the name (links that lead back) is not
// searched again: what it gave the first time, it gives again. Reached at
// another part, it is searched from the reading the memory already holds,
// so however links loop, a test reads each directory once and walks each
// (directory, part) pair once. A directory is known again by its device
// and inode only where its file system promises them unique; elsewhere by
// the path walked too.
class FileSearch {
 public:
  FileSearch(FileSystem& files, const SearchedName& name, DirectoryMemory& memory,
             FileSettling& settling, bool caseBlind, ArrivalLookout* lookout)
      : files_(files),
        name_(name),
        path_(*name.Path()),
        memory_(memory),
        settling_(settling),
        caseBlind_(caseBlind),
        lookout_(lookout) {}

  bool Run() {
    // No other spelling names another file.
    if (name_.Literal() && caseBlind_) return Counts(name_.OwnSpelling());
    ownLookedUp_ = memory_.LooksUpFirst();
    if (ownLookedUp_ && Counts(name_.OwnSpelling())) return true;
    const std::string& start = name_.OwnDirectory(0);
    return Walk(start, files_.StatusOf(start), 0, true);
  }

 private:
  bool Counts(const std::string& path) { return settling_.Counts(path, files_.StatusOf(path)); }

  // Follows the directory parts from `depth` on, each in any spelling;
  // `own`: the directory is reached through the name's own spelling.
  bool Walk(const std::string& directory, const PathStatus& status, std::size_t depth, bool own) {
    if (status.kind != EntryKind::kDirectory) return false;
    if (!visits_.First(directory, status, depth)) return false;
    if (lookout_ != nullptr) lookout_->Reached(directory, status, depth);
    if (depth == path_.directories.size()) return FileIn(directory, status, own);
    const std::string_view part = path_.directories[depth];
    const std::string joined = own ? std::string() : JoinHostPath(directory, part);
    const std::string& exact = own ? name_.OwnDirectory(depth + 1) : joined;
    if (Walk(exact, files_.StatusOf(exact), depth + 1, own)) return true;
    if (caseBlind_) return false;
    return memory_.FirstMatch(files_, directory, status, depth, [&](std::string_view entry) {
      if (entry == part) return false;  // followed above
      const std::string path = JoinHostPath(directory, entry);
      return Walk(path, files_.StatusOf(path), depth + 1, false);
    });
  }

  bool FileIn(const std::string& directory, const PathStatus& status, bool own) {
    return memory_.FirstFile(
        files_, directory, status, own && ownLookedUp_,
        [&](std::string_view entry) { return Counts(JoinHostPath(directory, entry)); });
  }

  FileSystem& files_;
  const SearchedName& name_;
  const DosPath& path_;
  DirectoryMemory& memory_;
  FileSettling& settling_;
  const bool caseBlind_;
  ArrivalLookout* lookout_;   // nothing when arrivals are not watched
  bool ownLookedUp_ = false;  // the whole name in its own spelling, before the walk
  Visits visits_;
};

// What a test on its own reads the time from: within one test no reading
// is judged by its age, so no time need pass.
class StillClock : public MonotonicClock {
 public:
  std::uint64_t Microseconds() override { return 0; }
};

}  // namespace

Int16 FileFinder::FileExists(const Text& name) {
  const Int16 length = TextLength(name);
  if (length == 0 || length > kLongestName) return kFalse;
  const FileNaming naming = files_.Naming();
  name_.Take(name.Bytes(), naming);
  if (!name_.Path()) return kFalse;
  memory_.BeginTest(files_, name_);
  settling_.BeginTest();
  if (watchArrivals_) lookout_.BeginTest();
  const bool found = FileSearch(files_, name_, memory_, settling_, naming.caseBlind,
                                watchArrivals_ ? &lookout_ : nullptr)
                         .Run();
  memory_.EndTest();
  settling_.EndTest();
  if (watchArrivals_ && !found) lookout_.Tell(files_, name_);
  return Truth(found);
}

Int16 FileExists(FileSystem& files, const Text& name) {
  StillClock clock;
  return FileFinder(files, clock).FileExists(name);
}

}  // namespace tolvar
