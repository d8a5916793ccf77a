#include "system/file_exists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "platform/simulated/memory_file_system.h"
#include "platform/simulated/simulated_pc.h"
#include "runtime/ending.h"
#include "runtime/error_stop.h"
#include "runtime/text.h"

namespace tolvar {
namespace {

class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    disk.AddDirectory("Inbox");
    disk.AddDirectory("Inbox/Old");
    disk.AddDirectory("Reports");
    disk.AddFile("Inbox/a.txt");
    disk.AddFile("Inbox/Notes");
    disk.AddFile("Inbox/Old/b.dat");
    disk.AddFile("README");
    disk.AddFile(".hidden");
    disk.AddDirectory("caf\xC3\xA9");
    disk.AddFile("caf\xC3\xA9/r.txt");
  }

  Int16 Exists(std::string_view name) { return FileExists(disk, Text(strings, name)); }

  MemoryFileSystem disk;
  SimulatedPc texts;  // where the texts live: the search asks it nothing
  Ending ending{texts};
  ErrorStop errors{texts, ending};
  StringSpace strings{errors};
};

TEST_F(FileTest, NamesAndPatternsFindOnlyFiles) {
  struct Case {
    std::string name;
    Int16 result;
  };
  // A zero byte cuts the name: "README" is left of the first such row, but "INBOX\" with nothing
  // after it of the last, which names no file. "*.HIDDEN" finds ".hidden" because the star may
  // stand for nothing, and "NOTES.*" finds a name without an extension.
  const Case cases[] = {
      {"README", kTrue},
      {"readme", kTrue},
      {"INBOX\\A.TXT", kTrue},
      {"inbox\\old\\B.DAT", kTrue},
      {".HIDDEN", kTrue},
      {"*.HIDDEN", kTrue},
      {"INBOX\\*.TXT", kTrue},
      {"INBOX\\*.DAT", kFalse},
      {"INBOX\\OLD\\*.*", kTrue},
      {"INBOX\\NOTES.*", kTrue},
      {"INBOX\\NOTE?", kTrue},
      {"INBOX\\NOTE", kFalse},
      {"INBOX\\?.TXT", kTrue},
      {"INBOX\\??.TXT", kFalse},
      {"INBOX", kFalse},
      {"REPORTS", kFalse},
      {"REP*", kFalse},  // only a directory matches
      {"INBOX\\OLD", kFalse},
      {"INBOX\\OLD\\", kFalse},
      {"README\\", kFalse},
      {"IN*\\A.TXT", kFalse},  // wildcards only in the last component
      {"INB?X\\A.TXT", kFalse},
      {"INBOX\\\\A.TXT", kFalse},
      {"INBOX/A.TXT", kFalse},
      {"Inbox/a.txt", kFalse},
      {"C:README", kFalse},
      {"C:\\README", kFalse},
      {"c:*", kFalse},
      {"README.TXT", kFalse},
      {"README\\X", kFalse},  // a path through a file
      {"MISSING\\A.TXT", kFalse},
      {"\\", kFalse},
      {std::string("README\0junk", 11), kTrue},  // a zero byte ends the name
      {std::string("\0README", 7), kFalse},
      {std::string("INBOX\\\0A.TXT", 12), kFalse},
      {"", kFalse},
      {"CAF\xC3\x89\\R.TXT", kTrue},
      {"CAF\xC3\x89S\\R.TXT", kFalse},  // a directory name is matched whole
      {"CAF\\R.TXT", kFalse},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Exists(c.name), c.result);
  }
}

// Dots at the end of a name: one answer whichever way it is reached, by
// the lookup of its own spelling (the file spelt as looked up) or by a
// reading (the file in the other case, so the lookup finds nothing).
TEST(FileTestTrailingDots, TheLookupAndTheReadingGiveOneAnswer) {
  struct Case {
    const char* name;
    const char* onDisk;
    Int16 result;
  };
  const Case cases[] = {
      {"NOEXT.", "NOEXT", kTrue},  // no extension
      {"NOEXT.", "NOEXT.TXT", kFalse},
      {"NOEXT.", "NOEXT.", kFalse},  // a file spelt with the dot is not that name
      {"A.B.", "A.B", kTrue},        // an extension, then the end
      {"A.B.", "A.B.", kFalse},
      {"A.B.", "A", kFalse},
      {"A.B.C.", "A.B.C", kTrue},
      {"A.B", "A.B.", kFalse},
      {"FOO..", "FOO.", kTrue},  // the way to name a file spelt with a final dot
      {"FOO..", "FOO", kFalse},
      {"*.", "README", kTrue},
      {"*.", "A.B", kFalse},
      {"*.B.", "A.B", kTrue},
      {"A?.", "A.", kFalse},  // "?" takes no dot where none is asked for
      {"REPORT.*.", "REPORT", kTrue},
      {"REPORT.*.", "REPORT.TXT", kTrue},
  };
  const auto otherCase = [](std::string name) {
    for (char& c : name) {
      const auto letter = static_cast<unsigned char>(c);
      c = static_cast<char>(std::isupper(letter) ? std::tolower(letter) : std::toupper(letter));
    }
    return name;
  };
  for (const Case& c : cases) {
    const bool literal = std::string_view(c.name).find_first_of("?*") == std::string_view::npos;
    for (const bool asLookedUp : {true, false}) {
      const std::string onDisk = asLookedUp ? c.onDisk : otherCase(c.onDisk);
      SCOPED_TRACE(::testing::Message() << c.name << " with " << onDisk << " on disk");
      MemoryFileSystem disk;
      SimulatedPc texts;
      Ending ending{texts};
      ErrorStop errors{texts, ending};
      StringSpace strings{errors};
      disk.AddFile(onDisk);
      EXPECT_EQ(FileExists(disk, Text(strings, c.name)), c.result);
      // Which way answered: the lookup alone, or a reading.
      if (literal && asLookedUp && c.result == kTrue) {
        EXPECT_EQ(disk.listCalls, 0);
      }
      if (!asLookedUp) {
        EXPECT_EQ(disk.listCalls, 1);
      }
    }
  }
}

TEST_F(FileTest, ALiteralNameInItsExactCaseCostsOneLookup) {
  for (const char* name : {"README", "Inbox\\Old\\b.dat"}) {
    SCOPED_TRACE(name);
    disk.lookupCalls = 0;
    disk.listCalls = 0;
    EXPECT_EQ(Exists(name), kTrue);
    EXPECT_EQ(disk.lookupCalls, 1);
    EXPECT_EQ(disk.listCalls, 0);
  }
}

TEST_F(FileTest, AScanStopsAtTheFirstMatch) {
  EXPECT_EQ(Exists("Inbox\\*.txt"), kTrue);
  const int lookupsForOneMatch = disk.lookupCalls;

  // Listed after a.txt: a scan that went on would look them up too.
  disk.AddFile("Inbox/b.txt");
  disk.AddFile("Inbox/c.txt");
  disk.lookupCalls = 0;
  disk.listCalls = 0;
  EXPECT_EQ(Exists("Inbox\\*.txt"), kTrue);
  EXPECT_EQ(disk.lookupCalls, lookupsForOneMatch);
  EXPECT_EQ(disk.listCalls, 1);
}

TEST_F(FileTest, EveryDirectorySpellingIsTriedUntilOneHoldsTheFile) {
  disk.AddDirectory("data");
  disk.AddDirectory("DATA");
  disk.AddDirectory("Data");
  disk.AddFile("DATA/deep.txt");
  EXPECT_EQ(Exists("Data\\DEEP.TXT"), kTrue);
  EXPECT_EQ(Exists("data\\deep.txt"), kTrue);
  EXPECT_EQ(Exists("dAtA\\*.TXT"), kTrue);
  EXPECT_EQ(Exists("Data\\OTHER.TXT"), kFalse);
}

TEST_F(FileTest, AFileAndADirectoryDifferingInCaseAreTold) {
  disk.AddDirectory("log");
  disk.AddFile("LOG");
  EXPECT_EQ(Exists("log"), kTrue);
  EXPECT_EQ(Exists("Log"), kTrue);
}

TEST_F(FileTest, LengthIsCheckedBeforeTheNameIsCutAtAZeroByte) {
  const std::string longest(64, 'A');
  disk.AddFile(longest);
  EXPECT_EQ(Exists(longest), kTrue);

  disk.lookupCalls = 0;
  disk.listCalls = 0;
  EXPECT_EQ(Exists(longest + std::string(1, '\0')), kFalse);  // 65 characters
  EXPECT_EQ(Exists(longest + "A"), kFalse);
  EXPECT_EQ(Exists(""), kFalse);
  EXPECT_EQ(disk.lookupCalls, 0);
  EXPECT_EQ(disk.listCalls, 0);
}

TEST_F(FileTest, AnUnreadableDirectoryGivesNoAndTheNextCallWorks) {
  disk.unreadableDirectories.push_back("Inbox");
  EXPECT_EQ(Exists("INBOX\\*.TXT"), kFalse);
  EXPECT_EQ(Exists("inbox\\A.TXT"), kFalse);
  EXPECT_EQ(Exists("Inbox\\a.txt"), kTrue);  // a lookup needs no listing
  EXPECT_EQ(Exists("README"), kTrue);
}

TEST_F(FileTest, NothingIsShownWhateverTheAnswer) {
  for (const char* name : {"README", "MISSING", "C:\\X", "IN*\\*", "INBOX"}) Exists(name);
  EXPECT_TRUE(texts.output.empty());
  EXPECT_TRUE(
      std::all_of(texts.segment.begin(), texts.segment.end(), [](auto b) { return b == 0; }));
  EXPECT_EQ(texts.bells, 0);
  EXPECT_FALSE(texts.exitStatus.has_value());
}

// A host like Windows: names start with drives or shares, and its own
// lookups ignore case, so a search looks each name up once as typed.
class DriveNamingDisk : public MemoryFileSystem {
 public:
  DriveNamingDisk() { naming = {.drivesAndShares = true, .caseBlind = true}; }
  PathStatus StatusOf(const std::string& path) override {
    lookedUp.push_back(path);
    return MemoryFileSystem::StatusOf(path);
  }
  std::vector<std::string> lookedUp;
};

TEST(FileTestWithDrives, DrivesAndSharesNameWhereTheSearchStarts) {
  struct Case {
    const char* name;
    Int16 result;
    std::vector<std::string> lookedUp;
    int lists;
  };
  const Case cases[] = {
      {"C:\\TMP\\REPORT.TXT", kTrue, {"C:/TMP/REPORT.TXT"}, 0},
      {"C:\\TMP\\MISSING.TXT", kFalse, {"C:/TMP/MISSING.TXT"}, 0},
      {"C:REPORT.TXT", kTrue, {"C:./REPORT.TXT"}, 0},
      {"\\TMP\\REPORT.TXT", kTrue, {"/TMP/REPORT.TXT"}, 0},
      {"\\\\SERVER\\SHARE\\REPORT.TXT", kTrue, {"//SERVER/SHARE/REPORT.TXT"}, 0},
      {"C:\\TMP\\*.TXT", kTrue, {"C:/", "C:/TMP", "C:/TMP/REPORT.TXT"}, 1},
      {"C:\\TMP\\*.DAT", kFalse, {"C:/", "C:/TMP"}, 1},
      {"C:*.TXT", kTrue, {"C:.", "C:./REPORT.TXT"}, 1},
      {"C:\\TMP\\report.txt", kFalse, {"C:/TMP/report.txt"}, 0},  // the host's lookup decides
      {"\\\\SERVER\\REPORT.TXT", kFalse, {}, 0},                  // a share needs its two names
      {"\\\\SERVER\\S*\\REPORT.TXT", kFalse, {}, 0},
      {"C:\\TMP\\REPORT.TXT:HIDDEN", kFalse, {}, 0},  // no streams of files
      {"C:", kFalse, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DriveNamingDisk disk;
    // The simulated tree takes "/" and "//" at a path's start as nothing.
    for (const char* directory : {"C:", "C:/TMP", "C:.", "TMP", "SERVER", "SERVER/SHARE"}) {
      disk.AddDirectory(directory);
    }
    for (const char* file :
         {"C:/TMP/REPORT.TXT", "C:./REPORT.TXT", "TMP/REPORT.TXT", "SERVER/SHARE/REPORT.TXT"}) {
      disk.AddFile(file);
    }
    SimulatedPc texts;
    Ending ending{texts};
    ErrorStop errors{texts, ending};
    StringSpace strings{errors};
    EXPECT_EQ(FileExists(disk, Text(strings, c.name)), c.result);
    EXPECT_EQ(disk.lookedUp, c.lookedUp);
    EXPECT_EQ(disk.listCalls, c.lists);
  }
}

}  // namespace
}  // namespace tolvar
