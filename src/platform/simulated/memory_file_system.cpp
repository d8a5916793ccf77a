/*
 * Keeps a whole tree in one sorted map from path to entry, so everything below a directory lies
 * together under its path and a slash. The methods that change the tree stamp entries from the
 * clock `now`, which moves only when a caller moves it. Questions count themselves, then resolve
 * links before they look an entry up.
 */
#include "platform/simulated/memory_file_system.h"

#include <algorithm>
#include <optional>

namespace tolvar {

MemoryFileSystem::MemoryFileSystem() { AddDirectory(""); }

// An entry already at the path is reset and gets a new inode, as a file replaced by another would.
// Missing parents are not made.
void MemoryFileSystem::AddFile(const std::string& path, std::uint64_t size) {
  SimulatedEntry& entry = files[path];
  entry = SimulatedEntry{};
  entry.inode = nextInode_++;
  entry.size = size;
  entry.modified = entry.changed = Stamp();
  if (!path.empty()) StampDirectoryOf(path);
}

// Entries already stored below the path stay, since only the directory's own entry is renewed.
void MemoryFileSystem::AddDirectory(const std::string& path) {
  AddFile(path);
  files[path].kind = EntryKind::kDirectory;
}

void MemoryFileSystem::AddLink(const std::string& path, const std::string& target) {
  AddFile(path);
  files[path].linkTo = target;
}

void MemoryFileSystem::RemoveEntry(const std::string& path) {
  // The slash spares neighbours: removing "Inbox" takes "Inbox/a" but leaves "Inbox2".
  const std::string below = path + "/";
  std::erase_if(
      files, [&](const auto& item) { return item.first == path || item.first.starts_with(below); });
  StampDirectoryOf(path);
}

void MemoryFileSystem::Rename(const std::string& from, const std::string& to) {
  RemoveEntry(to);
  // Moved entries are gathered apart, so the loop cannot meet one under its new path. They keep
  // inode and modification time.
  SimulatedTree moved;
  const std::string below = from + "/";
  for (auto it = files.begin(); it != files.end();) {
    if (it->first == from || it->first.starts_with(below)) {
      moved[to + it->first.substr(from.size())] = it->second;
      it = files.erase(it);
    } else {
      ++it;
    }
  }
  if (moved.count(to) != 0) moved[to].changed = Stamp();
  files.merge(moved);
  StampDirectoryOf(from);
  StampDirectoryOf(to);
}

// The path must exist, or `at` throws. The inode stays.
void MemoryFileSystem::WriteFile(const std::string& path, std::uint64_t size) {
  SimulatedEntry& entry = files.at(path);
  entry.size = size;
  entry.modified = entry.changed = Stamp();
}

bool MemoryFileSystem::ListDirectory(const std::string& path,
                                     const std::function<bool(std::string_view name)>& visit) {
  ++listCalls;
  // Recorded before any check, so refused listings count too.
  listedPaths.push_back(path);
  const std::optional<std::string> found = ResolveSimulatedPath(files, path);
  if (!found || files.at(*found).kind != EntryKind::kDirectory) return false;
  if (std::any_of(unreadableDirectories.begin(), unreadableDirectories.end(),
                  [&](const std::string& closed) { return closed == *found || closed == path; })) {
    return false;
  }
  const std::string prefix = found->empty() ? "" : *found + "/";
  // Starting after the prefix skips the top's own entry "". Deeper paths are passed over by their
  // slash. The visitor must not remove the entry it is shown, as the name and the iterator point
  // into the map.
  for (auto it = files.upper_bound(prefix); it != files.end() && it->first.starts_with(prefix);
       ++it) {
    const std::string_view name = std::string_view(it->first).substr(prefix.size());
    if (name.find('/') == std::string_view::npos && !visit(name)) break;
  }
  return true;
}

PathStatus MemoryFileSystem::StatusOf(const std::string& path) {
  ++lookupCalls;
  const std::optional<std::string> found = ResolveSimulatedPath(files, path);
  if (!found) return PathStatus{};
  const SimulatedEntry& entry = files.at(*found);
  const bool directory = entry.kind == EntryKind::kDirectory;
  return PathStatus{entry.kind,
                    entry.device,
                    entry.inode,
                    entry.size,
                    entry.modified,
                    entry.changed,
                    directory && entry.timesShowEntryChanges,
                    directory && entry.uniqueIdentity};
}

FileTime MemoryFileSystem::FileClock() { return Clock(); }

FileTime MemoryFileSystem::Clock() const {
  return FileTime{kStartSeconds + static_cast<std::int64_t>(now / 1'000'000),
                  static_cast<std::int32_t>(now % 1'000'000 * 1000)};
}

FileTime MemoryFileSystem::Stamp() const {
  // Its own clock, not an override's: the constructor stamps the top with it.
  const FileTime now = Clock();
  const std::int64_t step = std::max<std::int64_t>(fileTimeStep, 1);
  const std::int64_t total = now.seconds * 1'000'000'000 + now.nanoseconds;
  // With a step of 2 s, second 1'700'000'003.5 is cut to 1'700'000'002.
  const std::int64_t cut = total - total % step;
  return FileTime{cut / 1'000'000'000, static_cast<std::int32_t>(cut % 1'000'000'000)};
}

void MemoryFileSystem::StampDirectoryOf(const std::string& path) {
  const auto parent = files.find(SimulatedParent(path));
  if (parent != files.end()) parent->second.modified = parent->second.changed = Stamp();
}

}  // namespace tolvar
