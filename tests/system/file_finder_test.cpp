// The file test of a whole run on a file system in memory: what it remembers of
// directories between tests must never change an answer, and a file still
// being written is not taken when settling is asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/simulated/memory_file_system.h"
#include "platform/simulated/simulated_pc.h"
#include "runtime/ending.h"
#include "runtime/error_stop.h"
#include "runtime/text.h"
#include "system/file_exists.h"

namespace tolvar {
namespace {

constexpr std::uint64_t kSecond = 1'000'000;
constexpr std::uint64_t kInterval = 30 * kSecond;

class FileFinderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    disk.AddDirectory("Inbox");
    disk.AddFile("Inbox/old.dat");
    disk.AddDirectory("Store");
    disk.Advance(60 * kSecond);  // the tree is a minute old when the run starts
  }

  // One test of the run, checked against a test that remembers nothing.
  Int16 Test(const std::string& name) {
    const Int16 remembered = finder.FileExists(Text(strings, name));
    const int lists = disk.listCalls;
    const Int16 fresh = FileExists(disk, Text(strings, name));
    disk.listCalls = lists;
    EXPECT_EQ(remembered, fresh) << name << " at " << disk.now << " µs";
    return remembered;
  }

  // Tests `name` every interval until `tests` have run or it is found;
  // how many ran.
  int TestEveryInterval(const std::string& name, int tests) {
    for (int i = 1; i <= tests; ++i) {
      if (Test(name) != kFalse) return i;
      disk.Advance(kInterval);
    }
    return tests;
  }

  MemoryFileSystem disk;
  SimulatedPc texts;  // where the texts live: the search asks it nothing
  Ending ending{texts};
  ErrorStop errors{texts, ending};
  StringSpace strings{errors};
  FileFinder finder{disk, disk};
};

TEST_F(FileFinderTest, AnUnchangedDirectoryIsReadOnceAMinute) {
  for (const char* name : {"INBOX\\*.PDF", "inbox\\OLD.PDF", "INBOX\\REPORT."}) {
    SCOPED_TRACE(name);
    FileFinder run(disk, disk);
    disk.listCalls = 0;
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(run.FileExists(Text(strings, name)), kFalse);
      disk.Advance(kInterval);
    }
    // The top directory and Inbox, once each in every minute of the five.
    EXPECT_EQ(disk.listCalls, 2 * 5);
  }
}

TEST_F(FileFinderTest, ADirectoryIsTrustedOnlyWhenItWasOlderThanTheMarginAtTheReading) {
  struct Case {
    std::uint64_t ageAtReading;  // microseconds between the last change and the reading
    bool readAgain;
  };
  const Case cases[] = {
      {0, true},
      {kSecond, true},
      {2 * kSecond, true},  // exactly the margin: not more than it
      {2 * kSecond + 1000, false},
      {10 * kSecond, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ageAtReading);
    MemoryFileSystem machine;
    machine.AddDirectory("Inbox");
    machine.Advance(100 * kSecond);
    machine.AddFile("Inbox/old.dat");
    machine.Advance(c.ageAtReading);
    FileFinder run(machine, machine);
    EXPECT_EQ(run.FileExists(Text(strings, "INBOX\\*.PDF")), kFalse);
    const int afterFirst = static_cast<int>(machine.listedPaths.size());
    machine.Advance(kInterval);
    EXPECT_EQ(run.FileExists(Text(strings, "INBOX\\*.PDF")), kFalse);
    const bool readAgain = std::count(machine.listedPaths.begin() + afterFirst,
                                      machine.listedPaths.end(), "Inbox") > 0;
    EXPECT_EQ(readAgain, c.readAgain);
  }
}

TEST_F(FileFinderTest, AChangeAtAnyMomentOfTheIntervalIsFoundAtTheNextTest) {
  struct Change {
    const char* what;
    std::function<void(MemoryFileSystem&)> make;
  };
  const Change changes[] = {
      {"created", [](MemoryFileSystem& m) { m.AddFile("Inbox/report.pdf"); }},
      {"renamed in",
       [](MemoryFileSystem& m) {
         m.AddFile("Store/upload.part");
         m.Rename("Store/upload.part", "Inbox/Report.PDF");
       }},
      {"renamed in place", [](MemoryFileSystem& m) { m.Rename("Inbox/old.dat", "Inbox/old.pdf"); }},
      {"deleted and made again",
       [](MemoryFileSystem& m) {
         m.RemoveEntry("Inbox/old.dat");
         m.AddFile("Inbox/new.pdf");
       }},
      {"directory replaced by another",
       [](MemoryFileSystem& m) {
         m.AddDirectory("Next");
         m.AddFile("Next/a.pdf");
         m.RemoveEntry("Inbox");
         m.Rename("Next", "Inbox");
       }},
  };
  // Moments after the reading: at once, within the same second and the
  // same 2 s file-time step, and late in the interval.
  const std::uint64_t moments[] = {0,         1,           300'000,      999'999,      kSecond,
                                   1'999'999, 2 * kSecond, 15 * kSecond, kInterval - 1};
  for (const std::int64_t step : {1LL, 10'000'000LL, 1'000'000'000LL, 2'000'000'000LL}) {
    for (const Change& change : changes) {
      for (const std::uint64_t moment : moments) {
        SCOPED_TRACE(::testing::Message() << change.what << " " << moment << " µs after a test, "
                                          << "file times in steps of " << step << " ns");
        MemoryFileSystem machine;
        machine.fileTimeStep = step;
        machine.AddDirectory("Inbox");
        machine.AddFile("Inbox/old.dat");
        machine.AddDirectory("Store");
        machine.Advance(60 * kSecond);
        FileFinder run(machine, machine);
        const Text name(strings, "INBOX\\*.PDF");
        EXPECT_EQ(run.FileExists(name), kFalse);
        machine.Advance(kInterval);
        EXPECT_EQ(run.FileExists(name), kFalse);  // now trusted, unread
        machine.Advance(moment);
        change.make(machine);
        machine.Advance(kInterval - moment);
        EXPECT_EQ(run.FileExists(name), kTrue);
      }
    }
  }
}

TEST_F(FileFinderTest, AChangeInTheSameFileTimeStepAsTheLastReadingIsFound) {
  for (const std::int64_t step : {1'000'000'000LL, 2'000'000'000LL}) {
    SCOPED_TRACE(step);
    MemoryFileSystem machine;
    machine.fileTimeStep = step;
    machine.AddDirectory("Inbox");
    machine.Advance(60 * kSecond + 100'000);
    machine.AddFile("Inbox/a.dat");
    machine.Advance(100'000);
    FileFinder run(machine, machine);
    const Text name(strings, "INBOX\\*.PDF");
    EXPECT_EQ(run.FileExists(name), kFalse);
    const PathStatus before = machine.StatusOf("Inbox");
    machine.Advance(300'000);
    machine.AddFile("Inbox/b.pdf");
    ASSERT_EQ(machine.StatusOf("Inbox"), before);  // the same stamp: the change shows nowhere
    machine.Advance(kSecond);
    EXPECT_EQ(run.FileExists(name), kTrue);
  }
}

TEST_F(FileFinderTest, EntriesThatMatchedButDidNotCountAreLookedAtEveryTest) {
  disk.AddLink("Inbox/link.pdf", "Store/target");  // dangling
  disk.AddDirectory("Store/dir");
  disk.AddLink("Inbox/dir.pdf", "Store/dir");  // a link to a directory
  disk.AddDirectory("Inbox/folder.pdf");
  disk.Advance(kInterval);
  EXPECT_EQ(TestEveryInterval("INBOX\\*.PDF", 3), 3);
  const int lists = disk.listCalls;

  // Each change below leaves Inbox itself as it was.
  disk.AddFile("Store/target");
  EXPECT_EQ(Test("INBOX\\*.PDF"), kTrue);
  disk.RemoveEntry("Store/target");
  EXPECT_EQ(Test("INBOX\\*.PDF"), kFalse);

  disk.RemoveEntry("Store/dir");
  disk.AddFile("Store/dir");
  EXPECT_EQ(Test("INBOX\\*.PDF"), kTrue);
  EXPECT_EQ(disk.listCalls, lists);  // none of it needed Inbox read again
}

TEST_F(FileFinderTest, DirectoriesOnTheWayAreFollowedAgainAtEveryTest) {
  disk.AddDirectory("Inbox/Daily");
  disk.AddDirectory("Store/daily");
  disk.Advance(kInterval);
  EXPECT_EQ(TestEveryInterval("INBOX\\DAILY\\REPORT.TXT", 3), 3);
  // Deeper down: neither the top nor Inbox changes.
  disk.AddFile("Inbox/Daily/Report.txt");
  EXPECT_EQ(Test("INBOX\\DAILY\\REPORT.TXT"), kTrue);
  disk.RemoveEntry("Inbox/Daily/Report.txt");
  disk.Advance(kInterval);
  EXPECT_EQ(Test("INBOX\\DAILY\\REPORT.TXT"), kFalse);
  // A link whose target appears: the link is made first, in another test.
  disk.AddLink("Store/daily/report.txt", "Store/later.txt");
  disk.Advance(kInterval);
  EXPECT_EQ(Test("STORE\\DAILY\\REPORT.TXT"), kFalse);
  disk.Advance(kInterval);
  EXPECT_EQ(Test("STORE\\DAILY\\REPORT.TXT"), kFalse);
  disk.AddFile("Store/later.txt");
  EXPECT_EQ(Test("STORE\\DAILY\\REPORT.TXT"), kTrue);
}

TEST_F(FileFinderTest, ADirectoryWhoseTimesDoNotTellEveryChangeIsReadAtEveryTest) {
  disk.files.at("Inbox").timesShowEntryChanges = false;  // NFS, FUSE, overlay, any unknown type
  EXPECT_EQ(TestEveryInterval("INBOX\\*.PDF", 5), 5);
  EXPECT_EQ(std::count(disk.listedPaths.begin(), disk.listedPaths.end(), "Inbox"), 5 * 2);

  // Changed "elsewhere": nothing of the directory's own state moves.
  disk.files["Inbox/late.pdf"] = SimulatedEntry{};
  disk.files.at("Inbox/late.pdf").inode = 999;
  EXPECT_EQ(Test("INBOX\\*.PDF"), kTrue);
}

TEST_F(FileFinderTest, LinksThatLeadBackReadEachDirectoryOncePerTest) {
  disk.AddLink("a", ".");
  disk.AddLink("A", ".");
  disk.AddLink("Inbox/up", "..");
  disk.AddLink("Inbox/UP", "..");
  std::string deep;
  while (deep.size() + 7 <= 64) deep += "a\\";
  std::string mixed;
  while (mixed.size() + 15 <= 64) mixed += "A\\INBOX\\UP\\";
  for (const std::string& name : {deep + "NOPE", mixed + "NOPE", deep + "*.PDF", mixed + "*.X"}) {
    SCOPED_TRACE(name);
    FileFinder run(disk, disk);
    for (int test = 0; test < 3; ++test) {
      disk.listedPaths.clear();
      EXPECT_EQ(run.FileExists(Text(strings, name)), kFalse);
      std::set<std::string> directories;
      for (const std::string& listed : disk.listedPaths) {
        EXPECT_TRUE(directories.insert(*ResolveSimulatedPath(disk.files, listed)).second) << listed;
      }
      disk.Advance(kInterval);
    }
    disk.AddFile("nope");  // where "...\\UP\\" leads
    EXPECT_EQ(run.FileExists(Text(strings, mixed + "NOPE")), kTrue);
    disk.RemoveEntry("nope");
  }
}

// A user-space pass-through mount (bindfs) over a tree with a second file
// system inside: its root and a directory below may show one device and
// inode. Neither a reading nor a visit of one stands for the other, in a
// test or in a run; where the numbers are promised unique, they do.
TEST_F(FileFinderTest,
       DirectoriesSharingNumbersOnAFileSystemThatDoesNotPromiseThemAreEachSearched) {
  struct Case {
    const char* name;
    const char* file;  // the one file, in a directory that shares its numbers
  };
  const Case cases[] = {
      {"DATA\\*.CSV", "data/new.csv"},    // the top's reading would stand for data's
      {"DATA\\NEW.CSV", "data/new.csv"},  // so would its reading for the last part
      {"SUB\\NEW.CSV", "sub/new.csv"},    // "SUB", walked first, would stand for "sub"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFileSystem machine;
    for (const char* directory : {"", "data", "SUB", "sub"}) {
      machine.AddDirectory(directory);
      SimulatedEntry& entry = machine.files.at(directory);
      entry.device = 44;
      entry.inode = 2;
      entry.timesShowEntryChanges = false;
      entry.uniqueIdentity = false;
    }
    machine.AddFile(c.file);
    machine.Advance(60 * kSecond);
    FileFinder run(machine, machine);
    for (int test = 0; test < 3; ++test) {
      EXPECT_EQ(run.FileExists(Text(strings, c.name)), kTrue) << "test " << test;
      machine.Advance(kInterval);
    }
    EXPECT_EQ(FileExists(machine, Text(strings, c.name)), kTrue);
  }
}

// A directory that can be searched but not read ("Closed", mode 0111):
// its failed reading, made for a directory part ("X\\Y"), shows nothing
// absent, so when a link brings the search back to it at the last part
// ("x\\y"), the file there is still looked up and found.
TEST_F(FileFinderTest, AnUnreadableDirectoryReachedAgainAtTheLastPartStillLooksTheNameUp) {
  disk.AddDirectory("Closed");
  disk.AddFile("Closed/f.txt");
  disk.unreadableDirectories.push_back("Closed");
  disk.AddLink("X", "Closed");
  disk.AddDirectory("x");
  disk.AddLink("x/y", "Closed");
  for (int test = 0; test < 3; ++test) {
    disk.listedPaths.clear();
    EXPECT_EQ(finder.FileExists(Text(strings, "X\\Y\\f.txt")), kTrue) << "test " << test;
    EXPECT_EQ(std::count(disk.listedPaths.begin(), disk.listedPaths.end(), "X"), 1) << "read first";
    disk.Advance(kInterval);
  }
}

// A reading that failed (no descriptor left, say) stands for nothing: the
// next test reads the directory again, though its status is unchanged.
TEST_F(FileFinderTest, AReadingThatFailedIsTriedAgainAtTheNextTest) {
  disk.AddFile("Inbox/report.pdf");
  disk.Advance(60 * kSecond);
  disk.unreadableDirectories.push_back("Inbox");
  EXPECT_EQ(finder.FileExists(Text(strings, "INBOX\\*.PDF")), kFalse);
  disk.Advance(kInterval);
  disk.unreadableDirectories.clear();
  disk.listedPaths.clear();
  EXPECT_EQ(finder.FileExists(Text(strings, "INBOX\\*.PDF")), kTrue);
  EXPECT_EQ(std::count(disk.listedPaths.begin(), disk.listedPaths.end(), "Inbox"), 1);
}

// Random changes at random moments, with coarse file clocks: the run's
// answers are always those of a test that remembers nothing.
// A later test of a name its directory's standing reading shows absent
// asks only the status of the directories on the way; wherever a lookup of
// the name as spelt could reach what the reading did not match, it stays.
TEST_F(FileFinderTest, ANameAStandingReadingShowsAbsentIsNotLookedUp) {
  struct Case {
    const char* entry;  // added to Inbox before the run; "" none
    const char* name;
    int laterLookups;
  };
  const Case cases[] = {
      {"", "Inbox\\absent.txt", 2},           // the top and Inbox
      {"", "Inbox\\NOEXT.", 2},               // looked up as "NOEXT"
      {"other.txt", "Inbox\\absent.txt", 2},  // an entry that does not match
      {"ABSENT.TXT.part", "Inbox\\absent.txt", 2},
      {"absent.txt", "Inbox\\absent.txt", 3},   // spelt so: a dangling link
      {"ABSENT.TXT", "Inbox\\absent.txt", 3},   // a match, looked at every test
      {"a.b", "Inbox\\a.b.", 3},                // "A.B." is "A.B": a match
      {"caf\xC3\xA9", "Inbox\\absent.txt", 3},  // beyond ASCII: a folding file system
      {"", "Inbox\\caf\xC3\xA9.txt", 3},        // a name beyond ASCII
      {"", "Inbox\\*.txt", 2},                  // a wildcard looks nothing up
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.entry << " and " << c.name);
    MemoryFileSystem machine;
    machine.AddDirectory("Inbox");
    if (*c.entry != '\0') machine.AddLink(std::string("Inbox/") + c.entry, "Store/later");
    machine.Advance(60 * kSecond);
    FileFinder run(machine, machine);
    const Text name(strings, c.name);
    EXPECT_EQ(run.FileExists(name), kFalse);
    machine.Advance(kInterval);
    machine.lookupCalls = 0;
    EXPECT_EQ(run.FileExists(name), kFalse);
    EXPECT_EQ(machine.lookupCalls, c.laterLookups);
    EXPECT_EQ(machine.listCalls, 2);  // the first test's readings stand
    // What the entry leads to appears; the directory is unchanged.
    machine.AddDirectory("Store");
    machine.AddFile("Store/later");
    EXPECT_EQ(run.FileExists(name), FileExists(machine, name));
  }
}

TEST_F(FileFinderTest, RememberingNeverChangesAnAnswer) {
  std::mt19937 random(20261222);
  const std::vector<std::string> names = {"a.pdf", "B.PDF", "c.txt", "d", "e.pdf.part"};
  const std::vector<std::string> places = {"Inbox", "Store", "Inbox/Sub", "inbox"};
  const std::vector<std::string> patterns = {"INBOX\\*.PDF", "INBOX\\B.PDF", "inbox\\sub\\*.",
                                             "INBOX\\SUB\\D", "STORE\\?.TXT"};
  for (int run = 0; run < 40; ++run) {
    MemoryFileSystem machine;
    machine.fileTimeStep =
        std::vector<std::int64_t>{1, 4'000'000, 1'000'000'000, 2'000'000'000}[run % 4];
    for (const std::string& place : places) machine.AddDirectory(place);
    std::vector<FileFinder> finders;
    for (std::size_t i = 0; i < patterns.size(); ++i) finders.emplace_back(machine, machine);
    for (int step = 0; step < 60; ++step) {
      const std::string path =
          places[random() % places.size()] + "/" + names[random() % names.size()];
      const std::string other =
          places[random() % places.size()] + "/" + names[random() % names.size()];
      const bool there = machine.files.contains(path);
      switch (random() % 5) {
        case 0:
          if (!there) machine.AddFile(path);
          break;
        case 1:
          if (there) machine.RemoveEntry(path);
          break;
        case 2:
          if (there && !machine.files.contains(other)) machine.Rename(path, other);
          break;
        case 3:
          if (!there) machine.AddDirectory(path);
          break;
        case 4:
          if (!there) machine.AddLink(path, other);
          break;
      }
      for (std::size_t i = 0; i < patterns.size(); ++i) {
        const Text name(strings, patterns[i]);
        SCOPED_TRACE(::testing::Message()
                     << "run " << run << " step " << step << " " << patterns[i]);
        const Int16 fresh = FileExists(machine, name);
        ASSERT_EQ(finders[i].FileExists(name), fresh);
      }
      const std::uint64_t waits[] = {1, 400'000, kSecond, 2 * kSecond + 1, 5 * kSecond};
      machine.Advance(waits[random() % 5]);
    }
  }
}

// A run takes its name apart once and keeps it while it stays the same:
// any other name, however close, is searched as itself.
TEST_F(FileFinderTest, EachNameIsSearchedAsItselfWhateverWasTestedBefore) {
  struct Case {
    std::string name;
    Int16 found;
  };
  const Case cases[] = {
      {"INBOX\\OLD.DAT", kTrue},
      {"INBOX\\OLD.DAX", kFalse},  // its last byte changed
      {"INBOX\\OLD.DA", kFalse},   // a byte shorter
      {"INBOX\\OLD.DAT.PART", kFalse},
      {"INBOX\\OLD.DAT", kTrue},
      {"STORE\\OLD.DAT", kFalse},  // the same length, another directory
      {"OLD.DAT", kFalse},         // fewer directories
      {"INBOX\\*.DAT", kTrue},     // a wildcard where the literal was
      {"INBOX\\*.DAX", kFalse},
      {std::string("INBOX\\OLD.DAT\0X", 15), kTrue},  // cut at the zero byte
      {std::string("INBOX\\OLD.DAT\0Y", 15), kTrue},
      {"INBOX\\*\\OLD.DAT", kFalse},  // no name at all, between two that are
      {"inbox\\old.dat", kTrue},
      {"", kFalse},
      {"INBOX\\OLD.DAT", kTrue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Test(c.name), c.found);
    disk.Advance(kInterval);
  }
}

// The same bytes name another file once the host spells or looks up names
// otherwise: code page 437's "É" is UTF-8's only where the texts are 437,
// and a case-blind host's own lookup decides alone.
TEST_F(FileFinderTest, ANameIsTakenApartAgainWhenTheHostsNamingChanges) {
  disk.AddFile("Inbox/caf\u00E9.dat");
  disk.Advance(60 * kSecond);
  struct Case {
    FileNaming naming;
    const char* name;
    Int16 found;
  };
  const Case cases[] = {
      {{.textsAreCodePage437 = true}, "INBOX\\CAF\x90.DAT", kTrue},
      {{}, "INBOX\\CAF\x90.DAT", kFalse},  // not UTF-8: bytes as they are
      {{.textsAreCodePage437 = true}, "INBOX\\CAF\x90.DAT", kTrue},
      {{}, "INBOX\\OLD.DAT", kTrue},
      {{.caseBlind = true}, "INBOX\\OLD.DAT", kFalse},  // looked up as typed, once
      {{}, "INBOX\\OLD.DAT", kTrue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.name << " case-blind " << c.naming.caseBlind);
    disk.naming = c.naming;
    EXPECT_EQ(Test(c.name), c.found);
    disk.Advance(kInterval);
  }
}

// A copy of a run searches its own name, whatever the run it was copied
// from tests next.
TEST_F(FileFinderTest, ACopiedRunSearchesItsOwnName) {
  FileFinder first(disk, disk);
  EXPECT_EQ(first.FileExists(Text(strings, "INBOX\\OLD.DAT")), kTrue);
  FileFinder copy = first;
  EXPECT_EQ(first.FileExists(Text(strings, "STORE\\OLD.DAT")), kFalse);
  EXPECT_EQ(copy.FileExists(Text(strings, "INBOX\\OLD.DAT")), kTrue);
}

TEST_F(FileFinderTest, TheMemoryStaysSmallWhateverTheDirectoryHolds) {
  for (int i = 0; i < 20'000; ++i) disk.AddDirectory("Inbox/entry-" + std::to_string(i) + ".pdf");
  disk.Advance(kInterval);
  EXPECT_EQ(finder.FileExists(Text(strings, "INBOX\\*.PDF")), kFalse);
  EXPECT_LE(finder.Memory().BytesKept(), 512u * 1024u);
  disk.AddFile("Inbox/real.pdf");
  EXPECT_EQ(Test("INBOX\\*.PDF"), kTrue);
}

// --- Settling --------------------------------------------------------------------

class SettlingTest : public ::testing::Test {
 protected:
  Int16 Test(FileFinder& run, const char* name) { return run.FileExists(Text(strings, name)); }

  MemoryFileSystem disk;
  SimulatedPc texts;  // where the texts live, and the host settings
  Ending ending{texts};
  ErrorStop errors{texts, ending};
  StringSpace strings{errors};
};

TEST_F(SettlingTest, TheSettingIsWholeSecondsOrOff) {
  struct Case {
    const char* value;  // nullptr: not set
    Int32 seconds;
  };
  const Case cases[] = {
      {nullptr, 0},      {"", 0},   {"0", 0},  {"10", 10}, {"007", 7}, {"999999999", 999999999},
      {"1000000000", 0}, {"-5", 0}, {"5s", 0}, {" 5", 0},  {"2.5", 0}, {"abc", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value == nullptr ? "(not set)" : c.value);
    texts.hostSettings.clear();
    if (c.value != nullptr) texts.hostSettings["TOLVAR_SETTLE"] = c.value;
    EXPECT_EQ(SettleSecondsSetting(texts.HostSetting(kSettleSetting)), c.seconds);
  }
}

TEST_F(SettlingTest, AFileCountsOnceItsSizeAndTimeStoodStillLongEnough) {
  FileFinder run(disk, disk, 10);
  disk.AddFile("upload.bin", 100);
  EXPECT_EQ(Test(run, "UPLOAD.BIN"), kFalse);  // first seen now
  disk.Advance(4 * kSecond);
  disk.WriteFile("upload.bin", 200);  // still growing
  EXPECT_EQ(Test(run, "UPLOAD.BIN"), kFalse);
  disk.Advance(9 * kSecond);
  EXPECT_EQ(Test(run, "UPLOAD.BIN"), kFalse);  // unchanged for 9 s of the 10
  disk.Advance(kSecond);
  EXPECT_EQ(Test(run, "UPLOAD.BIN"), kTrue);
}

TEST_F(SettlingTest, ARewriteOfTheSameSizeOrAReplacementStartsAgain) {
  disk.fileTimeStep = 1'000'000'000;
  FileFinder run(disk, disk, 5);
  disk.AddFile("data.csv", 10);
  EXPECT_EQ(Test(run, "DATA.CSV"), kFalse);
  disk.Advance(3 * kSecond);
  disk.WriteFile("data.csv", 10);  // same size, new modification time
  EXPECT_EQ(Test(run, "DATA.CSV"), kFalse);
  disk.Advance(3 * kSecond);
  EXPECT_EQ(Test(run, "DATA.CSV"), kFalse);
  disk.RemoveEntry("data.csv");
  disk.AddFile("data.csv", 10);  // another file by the same name
  disk.Advance(3 * kSecond);
  EXPECT_EQ(Test(run, "DATA.CSV"), kFalse);
  disk.Advance(4 * kSecond);
  EXPECT_EQ(Test(run, "DATA.CSV"), kFalse);
  disk.Advance(kSecond);
  EXPECT_EQ(Test(run, "DATA.CSV"), kTrue);
}

TEST_F(SettlingTest, AWildcardTakesAnyOneMatchingFileThatSettled) {
  FileFinder run(disk, disk, 10);
  disk.AddFile("a.part.txt", 1);
  disk.AddFile("b.txt", 1);
  EXPECT_EQ(Test(run, "*.TXT"), kFalse);
  for (int i = 0; i < 4; ++i) {
    disk.Advance(3 * kSecond);
    disk.WriteFile("a.part.txt", 2 + i);                         // keeps growing
    EXPECT_EQ(Test(run, "*.TXT"), i < 3 ? kFalse : kTrue) << i;  // b.txt stood 12 s
  }
  FileFinder other(disk, disk, 10);
  EXPECT_EQ(Test(other, "A.PART.TXT"), kFalse);
}

TEST_F(SettlingTest, AFileThatVanishesIsForgotten) {
  FileFinder run(disk, disk, 10);
  disk.AddFile("x.dat", 1);
  EXPECT_EQ(Test(run, "X.DAT"), kFalse);
  disk.Advance(6 * kSecond);
  disk.RemoveEntry("x.dat");
  EXPECT_EQ(Test(run, "X.DAT"), kFalse);
  disk.AddFile("x.dat", 1);
  disk.Advance(6 * kSecond);
  EXPECT_EQ(Test(run, "X.DAT"), kFalse);  // first seen again now
  disk.Advance(10 * kSecond);
  EXPECT_EQ(Test(run, "X.DAT"), kTrue);
}

TEST_F(SettlingTest, OffEveryMatchingFileCountsAtOnce) {
  FileFinder run(disk, disk, 0);
  disk.AddFile("now.txt", 1);
  EXPECT_EQ(Test(run, "NOW.TXT"), kTrue);
}

}  // namespace
}  // namespace tolvar
