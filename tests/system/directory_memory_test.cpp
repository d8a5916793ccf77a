// When a run may trust what it read of a directory at an earlier test, on
// scripted trees whose times the tests set: coarse stamps, times put back,
// file systems whose directory times do not tell, the periodic full
// reading, and the readings that ran past the memory's cap.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/simulated/memory_file_system.h"
#include "platform/simulated/simulated_pc.h"
#include "runtime/ending.h"
#include "runtime/error_stop.h"
#include "runtime/text.h"
#include "system/file_exists.h"

namespace tolvar {
namespace {

constexpr std::uint64_t kSecond = 1'000'000;  // of the virtual clock, in µs
constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
constexpr std::uint64_t kInterval = 10 * kSecond;
const FileTime kLongAgo{1'000'000'000, 0};  // 2001, where `touch -d` or `tar -x` puts it

FileTime Before(const FileTime& time, std::int64_t nanoseconds) {
  const std::int64_t total = time.seconds * kNanosecondsPerSecond + time.nanoseconds - nanoseconds;
  return FileTime{total / kNanosecondsPerSecond,
                  static_cast<std::int32_t>(total % kNanosecondsPerSecond)};
}

// A directory's modification time set back, as `touch -d` or `tar -x` do:
// the change time is stamped now.
void PutTimesBack(MemoryFileSystem& disk, const std::string& directory) {
  SimulatedEntry& entry = disk.files.at(directory);
  entry.modified = kLongAgo;
  entry.changed = disk.Stamp();
}

// A file system on which reading a directory takes virtual time.
class SlowListingDisk : public MemoryFileSystem {
 public:
  bool ListDirectory(const std::string& path,
                     const std::function<bool(std::string_view name)>& visit) override {
    now += listingMicroseconds;
    return MemoryFileSystem::ListDirectory(path, visit);
  }
  std::uint64_t listingMicroseconds = 0;
};

class DirectoryMemoryTest : public ::testing::Test {
 protected:
  Int16 Test(FileFinder& run, const std::string& name) {
    return run.FileExists(Text(strings, name));
  }

  // Whether `path` was listed since `from` listings had been made.
  static bool ListedSince(const MemoryFileSystem& machine, std::size_t from,
                          const std::string& path) {
    return std::count(machine.listedPaths.begin() + static_cast<long>(from),
                      machine.listedPaths.end(), path) > 0;
  }

  MemoryFileSystem disk;
  SimulatedPc texts;  // where the texts live: the search asks it nothing
  Ending ending{texts};
  ErrorStop errors{texts, ending};
  StringSpace strings{errors};
};

TEST_F(DirectoryMemoryTest, AReadingIsTrustedOnlyWhenBothTimesWereOlderThanTheMargin) {
  struct Case {
    const char* what;
    std::int64_t modifiedAge;  // nanoseconds before the test that read it
    std::int64_t changedAge;
    bool readAgain;
  };
  const std::int64_t margin = 2 * kNanosecondsPerSecond;
  const std::int64_t old = 50 * kNanosecondsPerSecond;
  const Case cases[] = {
      {"modified exactly the margin before", margin, old, true},
      {"modified 1 ns more than the margin before", margin + 1, old, false},
      {"changed exactly the margin before", old, margin, true},
      {"changed 1 ns more than the margin before", old, margin + 1, false},
      {"modified put back, changed just now", 3600 * kNanosecondsPerSecond, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem machine;
    machine.AddDirectory("Inbox");
    machine.AddFile("Inbox/old.dat");
    machine.Advance(100 * kSecond);
    SimulatedEntry& inbox = machine.files.at("Inbox");
    inbox.modified = Before(machine.FileClock(), c.modifiedAge);
    inbox.changed = Before(machine.FileClock(), c.changedAge);
    FileFinder run(machine, machine);
    EXPECT_EQ(Test(run, "INBOX\\*.PDF"), kFalse);
    const std::size_t first = machine.listedPaths.size();
    machine.Advance(kInterval);
    EXPECT_EQ(Test(run, "INBOX\\*.PDF"), kFalse);
    EXPECT_EQ(ListedSince(machine, first, "Inbox"), c.readAgain);
  }
}

// Two `tar -x` in one second on a file system of 1 s stamps: every field
// of the directory's status stands as it was at the reading between them.
TEST_F(DirectoryMemoryTest, AFileAddedAndTimesPutBackInTheSecondOfAReadingIsFound) {
  disk.fileTimeStep = kNanosecondsPerSecond;
  disk.AddDirectory("Inbox");
  disk.AddFile("Inbox/old.dat");
  disk.Advance(100 * kSecond + 200'000);
  PutTimesBack(disk, "Inbox");
  FileFinder run(disk, disk);
  disk.Advance(100'000);
  EXPECT_EQ(Test(run, "INBOX\\*.PDF"), kFalse);
  const PathStatus atReading = disk.StatusOf("Inbox");
  disk.Advance(300'000);
  disk.AddFile("Inbox/new.pdf");
  PutTimesBack(disk, "Inbox");
  ASSERT_EQ(disk.StatusOf("Inbox"), atReading);
  for (int test = 0; test < 3; ++test) {
    disk.Advance(kInterval);
    EXPECT_EQ(Test(run, "INBOX\\*.PDF"), kTrue) << test;
  }
}

// A mount put in the place of another, with the same device and inode
// numbers and times: what it says of its times is asked again.
TEST_F(DirectoryMemoryTest, AReadingIsNotTrustedOnceTheDirectoryNoLongerShowsItsChanges) {
  disk.AddDirectory("Inbox");
  disk.Advance(100 * kSecond);
  FileFinder run(disk, disk);
  EXPECT_EQ(Test(run, "INBOX\\*.PDF"), kFalse);
  disk.Advance(kInterval);
  EXPECT_EQ(Test(run, "INBOX\\*.PDF"), kFalse);  // trusted from here
  disk.files.at("Inbox").timesShowEntryChanges = false;
  SimulatedEntry late;
  late.inode = 999;
  disk.files["Inbox/late.pdf"] = late;  // stamps nothing
  disk.Advance(kInterval);
  EXPECT_EQ(Test(run, "INBOX\\*.PDF"), kTrue);
}

TEST_F(DirectoryMemoryTest, ATrustedDirectoryIsReadInFullEveryMinuteOrThousandReadingTimes) {
  struct Case {
    std::uint64_t listing;  // µs one reading takes
    std::uint64_t period;   // µs from the start of a reading to the next
  };
  const Case cases[] = {
      {0, 60 * kSecond},
      {59'999, 60 * kSecond},  // 1,000 readings come to less than the minute
      {60'001, 60'001'000},
      {100'000, 100 * kSecond},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listing);
    SlowListingDisk machine;
    machine.AddDirectory("Inbox");
    machine.Advance(100 * kSecond);
    machine.listingMicroseconds = c.listing;
    FileFinder run(machine, machine);
    const std::uint64_t start = machine.now;  // Inbox, the exact spelling, is read first
    EXPECT_EQ(Test(run, "Inbox\\*.PDF"), kFalse);
    ASSERT_EQ(machine.listedPaths.front(), "Inbox");
    machine.Advance(start + c.period - 1 - machine.now);
    std::size_t before = machine.listedPaths.size();
    EXPECT_EQ(Test(run, "Inbox\\*.PDF"), kFalse);
    EXPECT_FALSE(ListedSince(machine, before, "Inbox"));
    machine.Advance(start + c.period - machine.now);
    before = machine.listedPaths.size();
    EXPECT_EQ(Test(run, "Inbox\\*.PDF"), kFalse);
    EXPECT_TRUE(ListedSince(machine, before, "Inbox"));
  }
}

// --- Readings past the memory's cap --------------------------------------------

// More matching names than the memory keeps, all directories, sorted
// before whatever `last` names.
void FillPastTheCap(MemoryFileSystem& machine, const std::string& directory) {
  const std::string prefix = directory.empty() ? "" : directory + "/";
  for (int i = 0; i < 20'000; ++i)
    machine.AddDirectory(prefix + "entry-" + std::to_string(i) + ".pdf");
}

TEST_F(DirectoryMemoryTest, AReadingPastTheCapIsNeverTrustedByALaterTest) {
  disk.AddDirectory("Inbox");
  disk.AddDirectory("Store");
  FillPastTheCap(disk, "Inbox");
  disk.AddLink("Inbox/zz.pdf", "Store/late");  // leads nowhere yet
  disk.Advance(100 * kSecond);
  FileFinder run(disk, disk);
  EXPECT_EQ(Test(run, "INBOX\\*.PDF"), kFalse);
  disk.Advance(kInterval);
  EXPECT_EQ(Test(run, "INBOX\\*.PDF"), kFalse);
  disk.AddFile("Store/late");  // Inbox itself stays as it was
  EXPECT_EQ(Test(run, "INBOX\\*.PDF"), kTrue);
}

TEST_F(DirectoryMemoryTest, AReadingPastTheCapIsReadAgainWhenALinkLeadsBackToIt) {
  FillPastTheCap(disk, "");
  disk.AddLink("a", ".");
  disk.AddFile("zz.pdf");
  disk.Advance(100 * kSecond);
  FileFinder run(disk, disk);
  // The top is read for "A" first, keeping what it can of "*.PDF"; reached
  // again through "a" for "*.PDF", it is read once more.
  EXPECT_EQ(Test(run, "A\\*.PDF"), kTrue);
}

TEST_F(DirectoryMemoryTest, ASettlingFileListedPastTheCapIsFoundOnceSettled) {
  disk.AddDirectory("Inbox");
  FillPastTheCap(disk, "Inbox");
  disk.AddFile("Inbox/zz.pdf", 10);
  disk.Advance(100 * kSecond);
  FileFinder run(disk, disk, 5);
  EXPECT_EQ(Test(run, "INBOX\\*.PDF"), kFalse);  // first seen now
  disk.Advance(3 * kSecond);
  EXPECT_EQ(Test(run, "INBOX\\*.PDF"), kFalse);
  disk.Advance(2 * kSecond);
  EXPECT_EQ(Test(run, "INBOX\\*.PDF"), kTrue);
}

// --- What an entry counts for ------------------------------------------------------

TEST_F(DirectoryMemoryTest, AnEntryCountsOnlyForThePartOfTheNameItWasReadFor) {
  disk.AddDirectory("data");
  disk.AddFile("data/data");  // matches "DATA", the directory part, not "X.TXT"
  disk.Advance(100 * kSecond);
  FileFinder run(disk, disk);
  for (int test = 0; test < 3; ++test) {
    EXPECT_EQ(Test(run, "DATA\\X.TXT"), kFalse) << test;
    disk.Advance(kInterval);
  }
  EXPECT_EQ(Test(run, "DATA\\DATA"), kTrue);
}

// --- Settling ----------------------------------------------------------------------

TEST_F(DirectoryMemoryTest, ASettlingFileReplacedByAnotherOfTheSameSizeAndTimeStartsAgain) {
  FileFinder run(disk, disk, 5);
  disk.AddFile("data.csv", 10);
  EXPECT_EQ(Test(run, "DATA.CSV"), kFalse);
  disk.Advance(3 * kSecond);
  disk.files.at("data.csv").inode = 999;  // another file, same size and times
  EXPECT_EQ(Test(run, "DATA.CSV"), kFalse);
  disk.Advance(3 * kSecond);
  EXPECT_EQ(Test(run, "DATA.CSV"), kFalse);  // 6 s after the first, 3 s after the second
  disk.Advance(2 * kSecond);
  EXPECT_EQ(Test(run, "DATA.CSV"), kTrue);
}

// More matching files than settling follows at once, each still growing
// but the one past them: once a followed one has gone, it is followed, and
// counts when it has stood still long enough from then.
TEST_F(DirectoryMemoryTest, AFilePastTheFollowedOnesSettlesOnceOneOfThemHasGone) {
  const int followed = 4096;
  std::vector<std::string> growing;
  growing.reserve(followed);
  for (int i = 0; i < followed; ++i) growing.push_back("f" + std::to_string(10'000 + i) + ".dat");
  for (const std::string& name : growing) disk.AddFile(name, 1);
  disk.AddFile("g.dat", 1);  // listed after every growing one
  FileFinder run(disk, disk, 5);
  EXPECT_EQ(Test(run, "*.DAT"), kFalse);
  disk.RemoveEntry(growing.front());
  growing.erase(growing.begin());
  // The test after the removal still follows the gone one; the next takes
  // g.dat, which then counts 5 s later.
  for (int second = 1; second <= 7; ++second) {
    disk.Advance(kSecond);
    for (const std::string& name : growing) disk.WriteFile(name, 1 + second);
    EXPECT_EQ(Test(run, "*.DAT"), second < 7 ? kFalse : kTrue) << second;
  }
}

// --- Cached answers against fresh searches ------------------------------------------

// Random changes at random moments on 1 s stamps: entries made, removed,
// renamed, times put back, directories whose times do not tell changed
// without a stamp, waits past the full-reading period. The run's answers
// are always those of a test that remembers nothing.
TEST_F(DirectoryMemoryTest, RememberingNeverChangesAnAnswerWhateverTheTimesSay) {
  std::mt19937 random(20261225);
  const std::vector<std::string> places = {"", "Inbox", "Store", "Inbox/Sub"};
  const std::vector<std::string> names = {"a.pdf", "B.PDF", "c.txt", "Sub", "d"};
  const std::vector<std::string> patterns = {"INBOX\\*.PDF", "INBOX\\B.PDF", "STORE\\?.TXT",
                                             "INBOX\\SUB\\D", "*.PDF"};
  const std::uint64_t waits[] = {1,           200'000,         300'000,     kSecond,
                                 2 * kSecond, 2 * kSecond + 1, 61 * kSecond};
  for (int run = 0; run < 30; ++run) {
    MemoryFileSystem machine;
    machine.fileTimeStep = kNanosecondsPerSecond;
    for (const std::string& place : places) {
      if (!place.empty()) machine.AddDirectory(place);
    }
    machine.files.at("Store").timesShowEntryChanges = run % 2 == 0;
    std::vector<FileFinder> finders;
    for (std::size_t i = 0; i < patterns.size(); ++i) finders.emplace_back(machine, machine);
    auto pathIn = [&](const std::string& place) {
      const std::string& name = names[random() % names.size()];
      return place.empty() ? name : place + "/" + name;
    };
    for (int step = 0; step < 80; ++step) {
      const std::string& place = places[random() % places.size()];
      const std::string path = pathIn(place);
      const bool there = machine.files.contains(path);
      const auto directory = machine.files.find(place);
      const bool trusted =
          directory == machine.files.end() || directory->second.timesShowEntryChanges;
      switch (random() % 6) {
        case 0:
          if (!there) machine.AddFile(path);
          break;
        case 1:
          if (there) machine.RemoveEntry(path);
          break;
        case 2: {
          const std::string other = pathIn(places[random() % places.size()]);
          if (there && !machine.files.contains(other)) machine.Rename(path, other);
          break;
        }
        case 3: {  // as `tar -x` into Inbox does: a file made, the times put back
          const std::string unpacked = pathIn("Inbox");
          if (!machine.files.contains(unpacked)) machine.AddFile(unpacked);
          PutTimesBack(machine, "Inbox");
          break;
        }
        case 4:
          if (!trusted && !there) {
            SimulatedEntry silent;  // stamps nothing
            silent.inode = 5000u + step;
            machine.files[path] = silent;
          }
          break;
        case 5:
          if (!there) machine.AddDirectory(path);
          break;
      }
      for (std::size_t i = 0; i < patterns.size(); ++i) {
        const Text name(strings, patterns[i]);
        SCOPED_TRACE(::testing::Message()
                     << "run " << run << " step " << step << " " << patterns[i]);
        const Int16 fresh = FileExists(machine, name);
        ASSERT_EQ(finders[i].FileExists(name), fresh);
      }
      machine.Advance(waits[random() % std::size(waits)]);
    }
  }
}

}  // namespace
}  // namespace tolvar
