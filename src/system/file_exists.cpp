#include "system/file_exists.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "system/dos_path.h"
#include "system/host_spelling.h"
#include "system/name_pattern.h"

namespace tolvar {
namespace {

constexpr Int16 kLongestName = 64;

std::string JoinHostPath(const std::string& directory, std::string_view entry) {
  std::string path = directory;
  if (!path.empty() && path.back() != '/') path.push_back('/');
  path.append(entry);
  return path;
}

// One search for a file matching a DOS-style name. The name's own spelling
// is tried first in one lookup, before any directory is read (after their
// status, where a reading kept may show it absent); only on a case-sensitive
// host, and only when that finds no file, are directories read to find
// other spellings. A directory
// reached again at the same part of the name (links that lead back) is not
// searched again: what it gave the first time, it gives again. Reached at
// another part, it is searched from the reading the memory already holds,
// so however links loop, a test reads each directory once and walks each
// (directory, part) pair once.
class FileSearch {
 public:
  FileSearch(FileSystem& files, const DosPath& name, DirectoryMemory& memory,
             FileSettling& settling, bool caseBlind)
      : files_(files), name_(name), memory_(memory), settling_(settling), caseBlind_(caseBlind) {}

  bool Run() {
    const std::string& start = name_.root;
    // Where a reading may show the name absent, the directories' status is
    // asked first, and a reading that stands spares the lookup.
    const bool exactFirst = literal_ && (caseBlind_ || !memory_.MayRuleOutOwnSpelling());
    if (exactFirst && Counts(ExactSpelling(start))) return true;
    if (literal_ && caseBlind_) return false;  // no other spelling names another file
    return Walk(start, files_.StatusOf(start), 0, exactFirst);
  }

 private:
  using Visit = std::tuple<std::uint64_t, std::uint64_t, std::size_t>;  // device, inode, part

  std::string ExactSpelling(std::string path) const {
    for (const std::string_view directory : name_.directories) path = JoinHostPath(path, directory);
    return JoinHostPath(path, LookupSpelling(name_.last));
  }

  bool Counts(const std::string& path) { return settling_.Counts(path, files_.StatusOf(path)); }

  // Follows the directory parts from `depth` on, each in any spelling.
  // `exactTried`: `directory` is the name's own spelling so far, and Run
  // has already looked up the whole exact name.
  bool Walk(const std::string& directory, const PathStatus& status, std::size_t depth,
            bool exactTried) {
    if (status.kind != EntryKind::kDirectory) return false;
    if (!visited_.insert(Visit{status.device, status.inode, depth}).second) return false;
    if (depth == name_.directories.size()) return FileIn(directory, status, exactTried);
    const std::string_view part = name_.directories[depth];
    const std::string exact = JoinHostPath(directory, part);
    if (Walk(exact, files_.StatusOf(exact), depth + 1, exactTried)) return true;
    if (caseBlind_) return false;
    return memory_.FirstMatch(files_, directory, status, depth, [&](std::string_view entry) {
      if (entry == part) return false;  // followed above
      const std::string path = JoinHostPath(directory, entry);
      return Walk(path, files_.StatusOf(path), depth + 1, false);
    });
  }

  bool FileIn(const std::string& directory, const PathStatus& status, bool exactTried) {
    const std::string_view lookup = LookupSpelling(name_.last);
    if (literal_ && !exactTried && !memory_.RulesOutOwnSpelling(status) &&
        Counts(JoinHostPath(directory, lookup))) {
      return true;
    }
    return memory_.FirstMatch(files_, directory, status, name_.directories.size(),
                              [&](std::string_view entry) {
                                if (literal_ && entry == lookup) return false;  // looked up above
                                return Counts(JoinHostPath(directory, entry));
                              });
  }

  FileSystem& files_;
  const DosPath& name_;
  DirectoryMemory& memory_;
  FileSettling& settling_;
  const bool caseBlind_;
  const bool literal_ = !HasWildcards(name_.last);
  std::set<Visit> visited_;
};

// What a test on its own reads the time from: within one test no reading
// is judged by its age, so no time need pass.
class StillClock : public MonotonicClock {
 public:
  std::uint64_t Microseconds() override { return 0; }
};

std::vector<std::string_view> PartsOf(const DosPath& path) {
  std::vector<std::string_view> parts(path.directories.begin(), path.directories.end());
  parts.push_back(path.last);
  return parts;
}

}  // namespace

Int16 FileFinder::FileExists(const Text& name) {
  const Int16 length = TextLength(name);
  if (length == 0 || length > kLongestName) return kFalse;
  const FileNaming naming = files_.Naming();
  const std::string spelling = HostSpelling(name.Bytes(), naming);
  const std::optional<DosPath> path = SplitDosPath(spelling, naming);
  if (!path) return kFalse;
  memory_.BeginTest(files_, PartsOf(*path));
  settling_.BeginTest();
  const bool found = FileSearch(files_, *path, memory_, settling_, naming.caseBlind).Run();
  memory_.EndTest();
  settling_.EndTest();
  return Truth(found);
}

Int16 FileExists(FileSystem& files, const Text& name) {
  StillClock clock;
  return FileFinder(files, clock).FileExists(name);
}

}  // namespace tolvar
