// The file test on a real temporary tree, through the host's own lookups.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/simulated/simulated_pc.h"
#include "runtime/ending.h"
#include "runtime/error_stop.h"
#include "runtime/text.h"
#include "support/counted_host_file_system.h"
#include "support/temporary_directory.h"
#include "system/file_exists.h"

namespace tolvar {
namespace {

namespace fs = std::filesystem;

// "/tmp/tolvar-ab12cd" as a DOS user types it: "\tmp\tolvar-ab12cd".
std::string DosSpelling(const std::string& hostPath) {
  // Only the separators change. Letter case stays as on disk, and the test that expects a single
  // lookup depends on that.
  std::string name = hostPath;
  std::replace(name.begin(), name.end(), '/', '\\');
  return name;
}

class HostFileTest : public ::testing::Test {
 protected:
  // A fatal assertion here leaves SetUp and skips the test body. One inside MakeFile leaves only
  // MakeFile, so the rest of the tree is still built.
  void SetUp() override {
    ASSERT_FALSE(temporary_.Path().empty()) << "no temporary directory";
    base_ = temporary_.Path();
    MakeFile("plain.txt");
    MakeFile(".secret");
    MakeFile("locked.dat");
    chmod((base_ + "/locked.dat").c_str(), 0444);
    fs::create_directory(base_ + "/sub");
    MakeFile("sub/Report.txt");
    MakeFile("sub/notes");
    fs::create_directory(base_ + "/folder");
    fs::create_directory(base_ + "/empty");
    fs::create_directory(base_ + "/closed");
    MakeFile("closed/inside.txt");
    // Relative link targets are resolved from the directory that holds the link, so these stay
    // inside the temporary tree. loop1 and loop2 name each other and never resolve.
    fs::create_directory_symlink("folder", base_ + "/to-folder");
    fs::create_symlink("plain.txt", base_ + "/to-file");
    fs::create_symlink("missing", base_ + "/dangling");
    fs::create_symlink("loop2", base_ + "/loop1");
    fs::create_symlink("loop1", base_ + "/loop2");
    // Opening a pipe for reading waits for a writer, so a search that opened what it matched could
    // hang here.
    mkfifo((base_ + "/pipe").c_str(), 0600);
    MakeFile("caf\xC3\xA9.txt");
    // A lone E9 byte is not valid UTF-8, unlike the two-byte C3 A9 in the name above.
    MakeFile("latin\xE9.txt");
    fs::create_directory(base_ + "/\xC3\xA4rger");
    MakeFile("\xC3\xA4rger/x");
  }

  // Runs after a failed or skipped body too, and before temporary_ is destroyed.
  void TearDown() override { chmod((base_ + "/closed").c_str(), 0755); }  // for its removal

  void MakeFile(const std::string& relative) {
    const int fd = open((base_ + "/" + relative).c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0) << relative;
    close(fd);
  }

  // The DOS spelling of a name inside the temporary tree.
  std::string Dos(const std::string& inside) const { return DosSpelling(base_) + "\\" + inside; }

  Int16 Exists(const std::string& name) { return FileExists(files, Text(strings, name)); }

  // Order matters: ending takes pc, errors takes both, and strings takes errors, so each must be
  // declared after what it refers to.
  testing::TemporaryDirectory temporary_{"tolvar"};
  std::string base_;
  CountedHostFileSystem files;
  SimulatedPc pc;  // for the texts, and to show that nothing is written
  Ending ending{pc};
  ErrorStop errors{pc, ending};
  StringSpace strings{errors};
};

TEST_F(HostFileTest, FilesOfEveryKindMatchAndDirectoriesNever) {
  struct Case {
    std::string inside;
    Int16 result;
  };
  // The names are std::string with explicit lengths where a zero byte occurs: "PLAIN.TXT", the
  // zero and ".BAK" make 9 + 1 + 4 = 14. A plain literal would stop at the zero.
  const Case cases[] = {
      {"plain.txt", kTrue},
      {"PLAIN.TXT", kTrue},
      {".SECRET", kTrue},
      {"LOCKED.DAT", kTrue},
      {"TO-FILE", kTrue},  // a link to a file
      {"PIPE", kTrue},     // any entry that is no directory
      {"FOLDER", kFalse},
      {"TO-FOLDER", kFalse},  // a link to a directory
      {"TO-FOLDER\\", kFalse},
      {"DANGLING", kFalse},
      {"LOOP1", kFalse},
      {"LOOP1\\X", kFalse},
      {"SUB\\REPORT.TXT", kTrue},
      {"SUB\\\\NOTES", kFalse},  // an empty directory component names nothing
      {"SUB\\NOTES.", kTrue},    // a final dot: the name without an extension
      {"SUB\\REPORT.", kFalse},
      {"SUB\\*.", kTrue},
      {"EMPTY\\*.", kFalse},
      {"CAF\xC3\x89.TXT", kTrue},  // UTF-8 on disk: every letter folds
      {"CAF?.TXT", kTrue},         // "?" is one character
      {"CAF??.TXT", kFalse},
      {"\xC3\x84RGER\\*", kTrue},
      {"LATIN?.TXT", kTrue},  // a name that is not UTF-8: one byte
      {"LATIN\xC3\x89.TXT", kFalse},
      {"sub\\report.txt", kTrue},
      {"SUB\\*.TXT", kTrue},
      {"SUB\\REPORT.*", kTrue},
      {"SUB\\NOTES.*", kTrue},
      {"SUB\\R?PORT.TXT", kTrue},
      {"SUB\\*.DOC", kFalse},
      {"EMPTY\\*.*", kFalse},
      {"EMPTY\\*", kFalse},
      {"*.TXT", kTrue},
      {"S*\\REPORT.TXT", kFalse},
      {"SUB\\..\\PLAIN.TXT", kTrue},
      {"..", kFalse},
      {".", kFalse},
      {"SUB\\..", kFalse},
      {"PLAIN.TXT\\X", kFalse},  // a path through a file
      {"MISSING\\X.TXT", kFalse},
      {"PLA\x01N.TXT", kFalse},
      {"\x1B[2J\x07", kFalse},
      {"\x7F\xFF", kFalse},
      {std::string("PLAIN.TXT\0.BAK", 14), kTrue},
      {std::string("\0PLAIN.TXT", 10), kFalse},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inside);
    EXPECT_EQ(Exists(Dos(c.inside)), c.result);
  }
  // Some names above hold control characters such as escape and bell, and none of them may reach
  // the screen.
  EXPECT_TRUE(pc.output.empty());
}

TEST_F(HostFileTest, TheWholePathIsMatchedWithoutRegardToCase) {
  std::string shouted = Dos("SUB\\REPORT.TXT");
  // The temporary directory's own path is upper-cased as well, so directories above the tree must
  // also be found by a match that ignores case.
  std::transform(shouted.begin(), shouted.end(), shouted.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  EXPECT_EQ(Exists(shouted), kTrue);
  EXPECT_EQ(Exists(shouted.substr(0, shouted.size() - 1) + "?"), kTrue);
}

TEST_F(HostFileTest, ALeadingBackslashIsTheRootNotTheWorkingDirectory) {
  const std::string absolute = Dos("plain.txt");
  ASSERT_EQ(absolute.front(), '\\');
  EXPECT_EQ(Exists(absolute), kTrue);
  // Without it the same spelling is looked for below the working directory.
  const bool belowWorkingDirectory = fs::exists(base_.substr(1) + "/plain.txt");
  // The expected answer is asked of the host because a run started in "/" would find the file by
  // this relative spelling too.
  EXPECT_EQ(Exists(absolute.substr(1)), belowWorkingDirectory ? kTrue : kFalse);
}

TEST_F(HostFileTest, ANameOfSixtyFourCharactersIsSearchedAndOneMoreIsNot) {
  const std::string prefix = Dos("");
  // Keeps the unsigned subtraction below from wrapping and leaves room for a name. With
  // "\tmp\tolvar-ab12cd\" the prefix is 19 characters, so `fits` gets 45.
  ASSERT_LT(prefix.size(), 60u);
  const std::string fits(64 - prefix.size(), 'F');
  MakeFile(fits);
  // The longer file really exists, so the kFalse below comes from the length limit and not from
  // absence.
  MakeFile(fits + "G");
  EXPECT_EQ(Exists(prefix + fits), kTrue);

  // The successful search above has already counted calls, so both counters start again.
  files.lookupCalls = 0;
  files.listCalls = 0;
  EXPECT_EQ(Exists(prefix + fits + "G"), kFalse);
  EXPECT_EQ(files.lookupCalls + files.listCalls, 0);
}

TEST_F(HostFileTest, AComponentFillingTheWholeNameIsNoProblem) {
  const std::string prefix = Dos("");
  EXPECT_EQ(Exists(prefix + std::string(64 - prefix.size(), 'L')), kFalse);
  EXPECT_EQ(Exists(prefix + std::string(64 - prefix.size() - 1, '*')), kTrue);
  EXPECT_EQ(Exists(std::string(64, '?')), kFalse);
}

TEST_F(HostFileTest, ALiteralNameInItsExactCaseCostsOneLookup) {
  EXPECT_EQ(Exists(Dos("sub\\Report.txt")), kTrue);
  EXPECT_EQ(files.lookupCalls, 1);
  EXPECT_EQ(files.listCalls, 0);
}

// "a" and "A" both lead back to "ring", so every "\a" can be taken two ways. With an 18-character
// base the name holds 18 of them, and following each combination would mean 2^18 = 262144 walks.
TEST_F(HostFileTest, LinksBackIntoADirectoryDoNotMakeItReadAgain) {
  fs::create_directory(base_ + "/ring");
  fs::create_directory_symlink(".", base_ + "/ring/a");
  fs::create_directory_symlink(".", base_ + "/ring/A");
  fs::create_directory_symlink("..", base_ + "/ring/b");
  std::string name = Dos("ring");
  while (name.size() + 7 <= 64) name += "\\a";
  // These five characters and the two of one more "\a" are the 7 in the loop's condition, so the
  // full name ends at 63 or 64 characters.
  name += "\\NOPE";
  ASSERT_LE(name.size(), 64u);
  EXPECT_EQ(Exists(name), kFalse);
  // The tree's directory and "ring", each read at most once, and the
  // directories of the temporary tree's own path on the way.
  EXPECT_LE(files.listCalls, 2 + static_cast<int>(std::count(base_.begin(), base_.end(), '/')));
  EXPECT_EQ(Exists(name.substr(0, name.size() - 4) + "PLAIN.TXT"), kFalse);
  // The same name now has a file behind it, which shows that the earlier kFalse did not come from
  // giving up on the links.
  MakeFile("ring/nope");
  EXPECT_EQ(Exists(name), kTrue);
}

TEST_F(HostFileTest, ADirectoryWithoutPermissionGivesNoAndTheNextCallWorks) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every directory, whatever its permissions";
  // Mode 0 removes search permission as well as read permission, so even the exact spelling below
  // cannot be looked up.
  ASSERT_EQ(chmod((base_ + "/closed").c_str(), 0), 0);
  EXPECT_EQ(Exists(Dos("CLOSED\\INSIDE.TXT")), kFalse);
  EXPECT_EQ(Exists(Dos("closed\\inside.txt")), kFalse);
  EXPECT_EQ(Exists(Dos("CLOSED\\*.*")), kFalse);
  // The upper-case name needs a reading of the tree's directory, so this shows that readings still
  // work after the failed ones.
  EXPECT_EQ(Exists(Dos("PLAIN.TXT")), kTrue);
}

}  // namespace
}  // namespace tolvar
