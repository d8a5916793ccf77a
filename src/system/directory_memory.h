// What the file test learnt from reading directories, kept from one test
// to the next. For every directory a test had to read it keeps the entries
// that match a part of the name (nothing else), with the directory's state
// at that reading. One test reads a directory at most once, whatever links
// lead back into it, where its file system promises device and inode
// unique; elsewhere a reading is kept for the path it was reached by. A
// later test does not read it again only where the directory's file
// system stamps its times at every change of its entries,
// while its status is unchanged, when its modification and change times
// were both older than the test of that reading by more than the file
// times' margin, and for at most a minute (longer for a directory whose
// reading is slow); every other directory is read at every test. Entries
// that matched are looked at again by every test, since what they lead to
// can change without the directory changing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "platform/monotonic_clock.h"
#include "system/entry_check.h"
#include "system/name_pattern.h"
#include "system/searched_name.h"

namespace tolvar {

class DirectoryMemory {
 public:
  // The clock tells how old a reading is and how long it took.
  explicit DirectoryMemory(MonotonicClock& clock) : clock_(clock) {}

  // Starts a test of the name. A name other than the last test's forgets
  // every reading.
  void BeginTest(FileSystem& files, const SearchedName& name);
  // Forgets the readings this test did not use.
  void EndTest();

  // Calls `counts` with each entry of the directory that matches part
  // `part` of the name (a directory's), until it returns true; true when
  // one did. A reading of this test or an earlier one stands where it may;
  // otherwise the directory is read.
  bool FirstMatch(FileSystem& files, const std::string& path, const PathStatus& status,
                  std::size_t part, EntryCheck counts);
  // The same for the last part, where a literal name's own spelling comes
  // first, given as it stands to be looked up, not read for: unless it was
  // (`lookedUp`) or a reading that stands shows it absent.
  bool FirstFile(FileSystem& files, const std::string& path, const PathStatus& status,
                 bool lookedUp, EntryCheck counts);
  // Whether the test looks the literal name up whole in its own spelling
  // before it asks any directory's status: unless some reading kept from
  // an earlier test might show it absent and spare the lookup.
  bool LooksUpFirst() const;

  std::size_t ReadingsKept() const { return readings_.size(); }
  std::size_t BytesKept() const { return bytesKept_; }

 private:
  struct Reading {
    PathStatus status;  // as it stood before the reading
    FileTime testStart;
    std::uint64_t readStartMicroseconds = 0;        // by the monotonic clock
    std::uint64_t readingMicroseconds = 0;          // how long the reading took
    std::vector<std::vector<std::string>> matches;  // per part of the name
    std::size_t bytes = 0;                          // of the names in `matches`
    bool readable = false;
    bool finished = false;           // read to the end, not stopped at a file found
    bool overflowed = false;         // held more matches than the memory keeps
    bool ownSpellingAbsent = false;  // as ShowsOwnSpellingAbsent tells
    std::uint64_t test = 0;
  };
  // Which directory a reading is of: its device and inode, and also the
  // path it was reached by where the file system does not promise the
  // numbers unique, so that no reading stands for another path there.
  struct Identity {
    std::uint64_t device;
    std::uint64_t inode;
    std::string path;  // empty where the numbers are unique
    auto operator<=>(const Identity&) const = default;
  };
  static Identity IdentityOf(const std::string& path, const PathStatus& status);

  bool StandsFromEarlierTest(const Reading& reading, const PathStatus& now) const;
  bool Stands(const Reading& reading, const PathStatus& now) const;
  // Whether the reading of this directory that stands shows that a lookup
  // of the last part's own spelling would find nothing the entries it
  // matched do not lead to: the whole directory was read, no entry is that
  // spelling, and every other entry, like the spelling, is ASCII, so that
  // even a file system that folds case itself reaches only matched ones.
  // False where no reading would stand, for a wildcard, and on any doubt.
  bool ShowsOwnSpellingAbsent(const std::string& path, const PathStatus& status) const;
  // Reads afresh; entries matching part `part` go to `counts` as they come.
  bool Read(FileSystem& files, const std::string& path, Reading& reading, std::size_t part,
            EntryCheck counts);
  void Keep(Reading& reading, bool searched, std::size_t part, std::string_view entry);
  void Forget(Reading& reading);

  MonotonicClock& clock_;
  std::vector<std::string> parts_;
  std::vector<NamePattern> directoryParts_;  // all of parts_ but the last, whole
  NamePattern lastPart_{""};                 // the last of parts_
  // The last part's own spelling where the name is literal (its lookup
  // spelling), and whether a reading can show it absent: only where it is
  // ASCII.
  std::optional<std::string> ownSpelling_;
  bool ownSpellingAbsentable_ = false;
  std::map<Identity, Reading> readings_;
  std::size_t bytesKept_ = 0;
  std::uint64_t test_ = 0;
  FileTime testStart_;
  std::uint64_t testMicroseconds_ = 0;
};

}  // namespace tolvar
