// What the file test asks of the machine's file system, and nothing more:
// the host's naming, a directory's names, a path's status and the clock
// the file system stamps its times with. Every Platform is one; tests and
// the benchmark hand the search a file system of their own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tolvar {

// What a path names, links followed. Every error reads as kNone.
enum class EntryKind { kNone, kFile, kDirectory };

// How the host names files, for a search that walks them.
struct FileNaming {
  // A name may start with a drive ("C:") or a network share ("\\server\share").
  bool drivesAndShares = false;
  // The host's own lookups ignore case, so no other spelling need be listed.
  bool caseBlind = false;
  // The program's texts, names among them, are code page 437 (the host took
  // the command tail so); the system spells names in UTF-8.
  bool textsAreCodePage437 = false;
  bool operator==(const FileNaming&) const = default;
};

// A moment as the file system stamps it: seconds and nanoseconds since
// 1970-01-01 00:00 UTC.
struct FileTime {
  std::int64_t seconds = 0;
  std::int32_t nanoseconds = 0;  // 0 to 999999999
  auto operator<=>(const FileTime&) const = default;
};

// What a path names, links followed, and what tells whether it changed.
// Every error reads as kind kNone with all else zero.
struct PathStatus {
  EntryKind kind = EntryKind::kNone;
  std::uint64_t device = 0;  // device and inode together name one file or directory
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  FileTime modified;  // contents: for a directory, its entries
  FileTime changed;   // the entry's own record: contents, links, permissions
  // For a directory: it lies on a local file system known to stamp a
  // directory's modification and change times at every change of its
  // entries, so that an unchanged status means unchanged entries. False for
  // every other file system, known or not (network, user-space, overlay,
  // cluster, FAT, ...), for what is not a directory and on every error.
  bool timesShowEntryChanges = false;
  // For a directory: device and inode name it alone, on a file system that
  // promises them unique (the same local ones). False for every other file
  // system (a user-space pass-through mount may give two directories the
  // same pair), for what is not a directory and on every error.
  bool uniqueIdentity = false;
  bool operator==(const PathStatus&) const = default;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Case-sensitive names without drives, as on POSIX, unless a host says otherwise.
  virtual FileNaming Naming() { return {}; }
  // Host paths: "/" separated, "" or relative names from the working directory;
  // with drives and shares also "C:/", "C:." (the drive's own directory) and
  // "//server/share/" at their start. What a path names is its StatusOf.
  // Calls visit with every entry name of the directory ("." and ".." left
  // out) until it returns false. False when the directory cannot be read.
  virtual bool ListDirectory(const std::string& path,
                             const std::function<bool(std::string_view name)>& visit) = 0;
  // The status of what a path names, links followed, in one lookup.
  virtual PathStatus StatusOf(const std::string& path) = 0;
  // Now, by the clock the file system stamps its times with.
  virtual FileTime FileClock() = 0;
};

}  // namespace tolvar
