// What the file test asks of the machine's file system, and nothing more:
// the host's naming, a directory's names, a path's status and the clock
// the file system stamps its times with. Every Platform is one; tests and
// the benchmark hand the search a file system of their own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

// Where a file of the searched name would arrive, as a test that found
// none saw it: the directories it reached deepest on the name's path, in
// every spelling it followed.
struct ArrivalPlaces {
  struct Place {
    std::string directory;  // a host path, as ListDirectory takes it
    PathStatus status;      // as the test found it
  };
  std::vector<Place> places;  // all at the same depth of the name's path
  // The places would hold the file itself; otherwise they are the deepest
  // directories of its path that exist yet.
  bool holdFile = false;
  // Whether an entry of this name in a place may be on the way to a match:
  // one the last part matches where the places hold the file, otherwise
  // the next directory's name, case ignored.
  std::function<bool(std::string_view entry)> awaited;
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
  // A hint, never an answer: told after a test that found nothing, where an
  // arrival would come. A host that can watch those places may end its next
  // pauses early once something awaited arrives there (a test then tells
  // whether it is the file); one that cannot watches nothing, as by default.
  // No places: nothing is watched any more.
  virtual void ExpectArrival(const ArrivalPlaces& /*where*/) {}
};

}  // namespace tolvar
