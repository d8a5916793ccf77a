// The simulated PC's file system: a map from paths ("sub/Report.txt", the
// top directory is "") to entries whose kind, identity, size, times and
// links a test sets.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace tolvar {

struct SimulatedEntry {
  EntryKind kind = EntryKind::kFile;
  std::string linkTo;  // not empty: a symbolic link to this path from the top
  std::uint64_t device = 1;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  FileTime modified;
  FileTime changed;
  // As PathStatus tells it for a directory: a test sets it false to stand
  // for a file system whose directory times do not tell (see PathStatus).
  bool timesShowEntryChanges = true;
  // As PathStatus tells it for a directory: false stands for a file system
  // that may give two directories the same device and inode.
  bool uniqueIdentity = true;
};

using SimulatedTree = std::map<std::string, SimulatedEntry>;

// The path of the entry that `path` leads to, links followed ("." and
// ".." taken as a host takes them); nothing when it leads nowhere, through
// a file, or round a loop of links.
std::optional<std::string> ResolveSimulatedPath(const SimulatedTree& tree, const std::string& path);

// The directory part of a tree path: "" for a name at the top.
std::string SimulatedParent(const std::string& path);

}  // namespace tolvar
