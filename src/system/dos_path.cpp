/*
 * Cuts a DOS-style name from the left: the whole name is checked first, then the root is taken
 * off, then one directory per backslash, and what remains is the last part. With drives,
 * "C:\TMP\A.TXT" becomes "C:/", "TMP" and "A.TXT". The helpers shorten the caller's view as they
 * go, so each step sees just the unread rest.
 */
#include "system/dos_path.h"

#include "system/name_pattern.h"

namespace tolvar {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool HasDrivePrefix(std::string_view name) {
  return name.size() >= 2 && IsAsciiLetter(name[0]) && name[1] == ':';
}

// "\\server\share\": both names present, neither a wildcard.
std::optional<std::string> TakeShare(std::string_view& name) {
  name.remove_prefix(2);
  std::string root = "//";
  for (int part = 0; part < 2; ++part) {
    const std::size_t cut = name.find('\\');
    const std::string_view component = name.substr(0, cut);
    // The test for a missing backslash must come before the cut below: npos + 1 wraps to 0 and
    // would remove nothing.
    if (component.empty() || cut == name.npos || HasWildcards(component)) return std::nullopt;
    root.append(component).push_back('/');
    name.remove_prefix(cut + 1);
  }
  return root;
}

// Takes the part of `name` that says where the search starts.
std::optional<std::string> TakeRoot(std::string_view& name, const FileNaming& naming) {
  if (naming.drivesAndShares && name.starts_with("\\\\")) return TakeShare(name);
  std::string root;
  if (naming.drivesAndShares && HasDrivePrefix(name)) {
    root = {name[0], name[1]};
    name.remove_prefix(2);
    if (!name.starts_with('\\')) return root.append(".");  // the drive's own working directory
  }
  if (name.starts_with('\\')) {
    name.remove_prefix(1);
    root.push_back('/');
  }
  return root;
}

bool HasNoName(std::string_view name, const FileNaming& naming) {
  if (name.empty() || name.find('/') != name.npos) return true;
  // A host with drives takes a later ":" for a stream of a file, or nothing.
  if (naming.drivesAndShares) {
    // Starting at 2 skips the drive's own colon: "C:A.TXT" passes, "C:A:B" does not.
    return name.find(':', HasDrivePrefix(name) ? 2 : 0) != name.npos;
  }
  return HasDrivePrefix(name);
}

}  // namespace

std::optional<DosPath> SplitDosPath(std::string_view name, const FileNaming& naming) {
  name = name.substr(0, name.find('\0'));
  if (HasNoName(name, naming)) return std::nullopt;
  DosPath path;
  std::optional<std::string> root = TakeRoot(name, naming);
  if (!root) return std::nullopt;
  path.root = std::move(*root);
  for (std::size_t cut = name.find('\\'); cut != name.npos; cut = name.find('\\')) {
    const std::string_view directory = name.substr(0, cut);
    // Also turns away "\\server\share\A.TXT" on a host without shares: TakeRoot takes one
    // backslash, and the second leaves an empty directory.
    if (directory.empty() || HasWildcards(directory)) return std::nullopt;
    path.directories.push_back(directory);
    name.remove_prefix(cut + 1);
  }
  if (name.empty()) return std::nullopt;
  path.last = name;
  return path;
}

std::string JoinHostPath(const std::string& directory, std::string_view entry) {
  std::string path = directory;
  // An empty directory gets no slash, since "/A.TXT" would start at the root instead of the
  // working directory.
  if (!path.empty() && path.back() != '/') path.push_back('/');
  path.append(entry);
  return path;
}

}  // namespace tolvar
