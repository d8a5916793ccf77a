#include "system/dos_path.h"

#include "system/name_pattern.h"

namespace tolvar {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// "C:" names a drive, and this host has none.
bool HasDrivePrefix(std::string_view name) {
  return name.size() >= 2 && IsAsciiLetter(name[0]) && name[1] == ':';
}

}  // namespace

std::optional<DosPath> SplitDosPath(std::string_view name) {
  name = name.substr(0, name.find('\0'));
  if (name.empty() || HasDrivePrefix(name) || name.find('/') != name.npos) return std::nullopt;
  DosPath path;
  if (name.front() == '\\') {
    path.fromRoot = true;
    name.remove_prefix(1);
  }
  for (std::size_t cut = name.find('\\'); cut != name.npos; cut = name.find('\\')) {
    const std::string_view directory = name.substr(0, cut);
    if (directory.empty() || HasWildcards(directory)) return std::nullopt;
    path.directories.push_back(directory);
    name.remove_prefix(cut + 1);
  }
  if (name.empty()) return std::nullopt;
  path.last = name;
  return path;
}

}  // namespace tolvar
