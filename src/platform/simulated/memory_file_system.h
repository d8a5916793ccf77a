// A file system in memory, for a test or a benchmark of the file search: a
// tree of names and statuses and one clock, and nothing of the rest of a
// machine. It is the FileSystem and the MonotonicClock the search depends
// on; the file clock runs on from a fixed start with the monotonic one.
//
// Making, removing, renaming or rewriting an entry stamps it, and the
// directory that holds it, with the file clock, as a real file system
// does; an entry set in `files` directly is stamped with nothing. What the
// search asks is recorded, for a test to count.
//
//   MemoryFileSystem disk;
//   disk.AddDirectory("Inbox");
//   disk.Advance(30'000'000);  // half a minute on
//   disk.AddFile("Inbox/Report.pdf", 1200);
//   FileFinder finder(disk, disk);
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/monotonic_clock.h"
#include "platform/simulated/simulated_file_tree.h"

namespace tolvar {

class MemoryFileSystem : public FileSystem, public MonotonicClock {
 public:
  // The file clock's reading at microsecond 0: 2023-11-14 22:13:20 UTC.
  static constexpr std::int64_t kStartSeconds = 1'700'000'000;

  MemoryFileSystem();  // the top directory, "", alone

  FileNaming naming;      // POSIX's unless a test asks for another
  SimulatedTree files;    // host-style paths ("Inbox/Report.pdf"); "" is the top
  std::uint64_t now = 0;  // microseconds
  // Stamps are cut to steps of this many nanoseconds (a kernel tick,
  // FAT's 2 s), as a coarse clock's are; the file clock itself is not.
  std::int64_t fileTimeStep = 1;
  // Directories that are there but cannot be read, by path as asked or as
  // links resolve it.
  std::vector<std::string> unreadableDirectories;

  int lookupCalls = 0;                   // StatusOf
  int listCalls = 0;                     // ListDirectory
  std::vector<std::string> listedPaths;  // every ListDirectory, as asked

  void Advance(std::uint64_t microseconds) { now += microseconds; }
  void AddFile(const std::string& path, std::uint64_t size = 0);
  void AddDirectory(const std::string& path);
  void AddLink(const std::string& path, const std::string& target);
  void RemoveEntry(const std::string& path);  // with everything below it
  void Rename(const std::string& from, const std::string& to);
  // Rewrites a file's contents: new size, new modification and change times.
  void WriteFile(const std::string& path, std::uint64_t size);
  // The file clock now, cut to a step as an entry's times are.
  FileTime Stamp() const;

  FileNaming Naming() override { return naming; }
  bool ListDirectory(const std::string& path,
                     const std::function<bool(std::string_view name)>& visit) override;
  PathStatus StatusOf(const std::string& path) override;
  FileTime FileClock() override;
  std::uint64_t Microseconds() override { return now; }

 private:
  FileTime Clock() const;
  void StampDirectoryOf(const std::string& path);
  std::uint64_t nextInode_ = 1;
};

}  // namespace tolvar
