// The file test over native Windows names, on a real temporary tree.
#include "platform/windows/console_files.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/windows/console_platform.h"
#include "runtime/ending.h"
#include "runtime/error_stop.h"
#include "runtime/text.h"
#include "system/file_exists.h"

namespace tolvar {
namespace {

namespace fs = std::filesystem;

// An empty path stands for the current directory and so becomes a dot. "C:./" must keep its dot,
// because "C:\" would name the root of the drive instead of its current directory.
TEST(WindowsPaths, HostPathsTakeBackslashes) {
  const struct {
    const char* host;
    const wchar_t* windows;
  } cases[] = {
      {"", L"."},
      {"REPORT.TXT", L"REPORT.TXT"},
      {"IN/REPORT.TXT", L"IN\\REPORT.TXT"},
      {"/TMP/REPORT.TXT", L"\\TMP\\REPORT.TXT"},
      {"C:/TMP", L"C:\\TMP"},
      {"C:./REPORT.TXT", L"C:.\\REPORT.TXT"},
      {"//SERVER/SHARE/REPORT.TXT", L"\\\\SERVER\\SHARE\\REPORT.TXT"},
      {"caf\xC3\xA9.txt", L"caf\u00E9.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(WindowsPathOf(c.host), c.windows) << c.host;
}

// The console platform without a console, its file lookups counted.
class CountingPlatform : public WindowsConsolePlatform {
 public:
  CountingPlatform() : WindowsConsolePlatform("", INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE) {}
  // Counts the call and passes it on, so the tests can measure cost while the answers come from
  // the real file system.
  PathStatus StatusOf(const std::string& path) override {
    ++lookups;
    return WindowsConsolePlatform::StatusOf(path);
  }
  bool ListDirectory(const std::string& path,
                     const std::function<bool(std::string_view name)>& visit) override {
    ++listings;
    return WindowsConsolePlatform::ListDirectory(path, visit);
  }
  int lookups = 0;
  int listings = 0;
};

// The names on disk mix upper and lower case, so a question in capitals shows that case is
// ignored. Folder and Empty hold no entries, and notes has no extension, which the pattern cases
// rely on.
class WindowsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = fs::temp_directory_path() / ("tolvar-" + std::to_string(GetCurrentProcessId()));
    // Process ids are used again, and a tree left behind under the same one would add names to the
    // listing test.
    fs::remove_all(base_);
    fs::create_directories(base_ / "Sub");
    fs::create_directories(base_ / "Folder");
    fs::create_directories(base_ / "Empty");
    MakeFile("Plain.txt");
    MakeFile("Sub/Report.txt");
    MakeFile("Sub/notes");
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(base_, ignored);
  }

  // The content is one byte, the size the status test starts from. The directory must exist
  // already, since opening a file creates none.
  void MakeFile(const std::string& inside) { std::ofstream(base_ / inside) << "x"; }

  // The tree's own name as a user types it, "C:\users\...\Temp\tolvar-12".
  std::string Dos(const std::string& inside) const {
    std::string name = base_.string();
    std::replace(name.begin(), name.end(), '/', '\\');
    return name + "\\" + inside;
  }

  Int16 Exists(const std::string& name) { return FileExists(platform, Text(strings, name)); }

  fs::path base_;
  // The order of these members matters, as they are constructed from top to bottom: `ending` takes
  // the platform, `errors` takes both, and `strings` takes `errors`.
  CountingPlatform platform;
  Ending ending{platform};
  ErrorStop errors{platform, ending};
  StringSpace strings{errors};
};

// Wildcards count only in the last part of a name, so "S*\REPORT.TXT" finds nothing although
// "SUB\*.TXT" does. "NOTES.*" also matches a name without an extension. A directory is not a file,
// with or without a closing backslash, and a forward slash is not taken as a separator.
TEST_F(WindowsFileTest, NativeNamesWithTheirDriveMatchInAnyCase) {
  const struct {
    std::string inside;
    Int16 result;
  } cases[] = {
      {"Plain.txt", kTrue},
      {"PLAIN.TXT", kTrue},
      {"SUB\\REPORT.TXT", kTrue},
      {"SUB\\*.TXT", kTrue},
      {"SUB\\R?PORT.TXT", kTrue},
      {"SUB\\NOTES.*", kTrue},
      {"SUB\\*.DOC", kFalse},
      {"EMPTY\\*", kFalse},
      {"FOLDER", kFalse},
      {"FOLDER\\", kFalse},
      {"SUB\\..\\PLAIN.TXT", kTrue},
      {"S*\\REPORT.TXT", kFalse},
      {"MISSING\\REPORT.TXT", kFalse},
      {"PLAIN.TXT:STREAM", kFalse},
      {"SUB/REPORT.TXT", kFalse},
  };
  // Stops at once if the temporary folder has no drive letter, since the cases are about names
  // that begin with one.
  ASSERT_EQ(Dos("")[1], ':') << Dos("");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.inside);
    EXPECT_EQ(Exists(Dos(c.inside)), c.result);
  }
  // Here the drive and every parent folder are in capitals too, not just the part inside the tree.
  std::string shouted = Dos("sub\\report.txt");
  std::transform(shouted.begin(), shouted.end(), shouted.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  EXPECT_EQ(Exists(shouted), kTrue);
}

// A name without wildcards is asked for directly, whatever its case, and a missing file does not
// lead to a search through the directory.
TEST_F(WindowsFileTest, ALiteralNameCostsOneLookupInAnyCase) {
  for (const char* name : {"Sub\\Report.txt", "SUB\\REPORT.TXT", "SUB\\MISSING.TXT"}) {
    SCOPED_TRACE(name);
    platform.lookups = 0;
    platform.listings = 0;
    Exists(Dos(name));
    EXPECT_EQ(platform.lookups, 1);
    EXPECT_EQ(platform.listings, 0);
  }
}

TEST_F(WindowsFileTest, AListingGivesEveryEntryButTheDots) {
  std::vector<std::string> names;
  // The name from Dos ends in a backslash, which is cut off so that the directory itself is named.
  EXPECT_TRUE(
      ConsoleListDirectory(Dos("").substr(0, Dos("").size() - 1), [&](std::string_view name) {
        names.emplace_back(name);
        return true;
      }));
  // The order of a listing is up to the file system, so the names are sorted before they are
  // compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Empty", "Folder", "Plain.txt", "Sub"}));
  // False tells a missing directory from an empty one.
  EXPECT_FALSE(ConsoleListDirectory(Dos("MISSING"), [](std::string_view) { return true; }));
}

TEST_F(WindowsFileTest, AStatusTellsKindIdentitySizeAndTimes) {
  const std::string plain = base_.string() + "/Plain.txt";
  const PathStatus before = ConsolePathStatus(plain);
  EXPECT_EQ(before.kind, EntryKind::kFile);
  EXPECT_EQ(before.size, 1u);
  EXPECT_NE(before.inode, 0u);
  // The file clock and the file's stamp tell the same time, within a minute.
  EXPECT_LT(std::abs(ConsoleFileClock().seconds - before.modified.seconds), 60);

  // Append mode keeps the file and adds four bytes to its one. The unnamed stream closes at the
  // end of the statement, so the size is up to date when the status is read.
  std::ofstream(base_ / "Plain.txt", std::ios::app) << "more";
  const PathStatus after = ConsolePathStatus(plain);
  EXPECT_EQ(after.size, 5u);
  EXPECT_EQ(after.inode, before.inode);  // the same file, grown
  EXPECT_EQ(after.device, before.device);

  // Asked for in lower case although the directory was created as "Sub".
  const PathStatus directory = ConsolePathStatus(base_.string() + "/sub");
  EXPECT_EQ(directory.kind, EntryKind::kDirectory);
  EXPECT_NE(directory.inode, before.inode);
  EXPECT_EQ(ConsolePathStatus(base_.string() + "/Missing.txt").kind, EntryKind::kNone);
}

// Both conditions have to hold: the volume is local, and its file system is one of the two named.
// A volume that cannot be asked gives an empty name and so gets the answer no.
TEST(WindowsDirectoryTrust, OnlyLocalNtfsAndRefsDirectoryTimesAreTrusted) {
  struct Case {
    const wchar_t* fileSystem;  // as the volume names it; "" when it cannot be asked
    bool remote;                // a share or a mapped network drive
    bool trusted;
  };
  const Case cases[] = {
      {L"NTFS", false, true},   {L"ReFS", false, true},   {L"NTFS", true, false},
      {L"ReFS", true, false},   {L"FAT32", false, false}, {L"FAT", false, false},
      {L"exFAT", false, false}, {L"UDF", false, false},   {L"", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << std::string(c.fileSystem, c.fileSystem + wcslen(c.fileSystem))
                 << (c.remote ? " remote" : " local"));
    EXPECT_EQ(VolumeTimesShowEntryChanges(c.fileSystem, c.remote), c.trusted);
  }
}

// A file that exists and a path that does not both give false, so the flag can be read without
// looking at the kind first.
TEST_F(WindowsFileTest, WhatCannotBeOpenedAsADirectoryIsNeverTrusted) {
  EXPECT_FALSE(ConsolePathStatus(base_.string() + "/Plain.txt").timesShowEntryChanges);
  EXPECT_FALSE(ConsolePathStatus(base_.string() + "/Missing").timesShowEntryChanges);
}

// FILETIME counts units of 100 nanoseconds from 1601, and the large constant is the distance to
// 1970. One day is 10,000,000 x 86,400 units; the 1,234,567 left over are 123,456,700 nanoseconds.
TEST(WindowsFileTimes, FileTimesCountFrom1970) {
  EXPECT_EQ(FileTimeOf(116444736000000000ULL).seconds, 0);  // 1970-01-01 in FILETIME
  const FileTime later = FileTimeOf(116444736000000000ULL + 10'000'000ULL * 86400 + 1234567);
  EXPECT_EQ(later.seconds, 86400);
  EXPECT_EQ(later.nanoseconds, 123456700);
}

}  // namespace
}  // namespace tolvar
