#include "system/file_exists.h"

#include <optional>
#include <string>
#include <string_view>

#include "system/dos_path.h"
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
// is tried first in one lookup; only on a case-sensitive host, and only when
// that finds no file, are directories listed to find other spellings.
class FileSearch {
 public:
  FileSearch(Platform& platform, const DosPath& name, bool caseBlind)
      : platform_(platform), name_(name), caseBlind_(caseBlind) {}

  bool Run() {
    const std::string& start = name_.root;
    if (HasWildcards(name_.last)) return Walk(start, 0, false);
    if (IsFile(ExactSpelling(start))) return true;
    if (caseBlind_) return false;
    return Walk(start, 0, true);
  }

 private:
  std::string ExactSpelling(std::string path) const {
    for (const std::string_view directory : name_.directories) path = JoinHostPath(path, directory);
    return JoinHostPath(path, name_.last);
  }

  bool IsFile(const std::string& path) { return platform_.PathKind(path) == EntryKind::kFile; }
  bool IsDirectory(const std::string& path) {
    return platform_.PathKind(path) == EntryKind::kDirectory;
  }

  // Follows the directory components from `depth` on, each in any spelling.
  // `exactTried`: `directory` is the name's own spelling so far, and Run has
  // already looked up the whole exact name.
  bool Walk(const std::string& directory, std::size_t depth, bool exactTried) {
    if (depth == name_.directories.size()) return FileIn(directory, exactTried);
    const std::string_view component = name_.directories[depth];
    const std::string exact = JoinHostPath(directory, component);
    if (IsDirectory(exact) && Walk(exact, depth + 1, exactTried)) return true;
    if (caseBlind_) return false;
    bool found = false;
    platform_.ListDirectory(directory, [&](std::string_view entry) {
      if (entry == component || !SameNameIgnoringCase(entry, component)) return true;
      const std::string path = JoinHostPath(directory, entry);
      found = IsDirectory(path) && Walk(path, depth + 1, false);
      return !found;
    });
    return found;
  }

  bool FileIn(const std::string& directory, bool exactTried) {
    const std::string_view last = name_.last;
    const bool pattern = HasWildcards(last);
    if (!pattern && !exactTried && IsFile(JoinHostPath(directory, last))) return true;
    bool found = false;
    platform_.ListDirectory(directory, [&](std::string_view entry) {
      // The exact spelling of a plain name was looked up already.
      const bool candidate = pattern ? MatchesPattern(last, entry)
                                     : entry != last && SameNameIgnoringCase(entry, last);
      found = candidate && IsFile(JoinHostPath(directory, entry));
      return !found;
    });
    return found;
  }

  Platform& platform_;
  const DosPath& name_;
  const bool caseBlind_;
};

}  // namespace

Int16 FileExists(Platform& platform, const Text& name) {
  const Int16 length = TextLength(name);
  if (length == 0 || length > kLongestName) return kFalse;
  const FileNaming naming = platform.Naming();
  const std::optional<DosPath> path = SplitDosPath(name.Bytes(), naming);
  if (!path) return kFalse;
  return Truth(FileSearch(platform, *path, naming.caseBlind).Run());
}

}  // namespace tolvar
