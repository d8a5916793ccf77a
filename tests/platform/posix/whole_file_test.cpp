// The file written whole or not at all, on the real file system: what is
// left in the directory after a success and after each kind of failure.
#include "platform/whole_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

namespace tolvar {
namespace {

namespace fs = std::filesystem;

// A dump's size: more than one 4096-byte block, as the screen's text is.
const std::string kContents = std::string(6326, 'n');

class WholeFile : public ::testing::Test {
 protected:
  WholeFile() {
    char pattern[] = "/tmp/tolvar-whole-XXXXXX";
    if (mkdtemp(pattern) != nullptr) dir_ = pattern;
  }
  void SetUp() override { ASSERT_FALSE(dir_.empty()) << "no temporary directory"; }
  ~WholeFile() override {
    if (dir_.empty()) return;
    fs::permissions(dir_, fs::perms::owner_all);
    fs::remove_all(dir_);
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }

  std::string Read(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // The names in the directory: a new file left behind shows here.
  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  fs::path dir_;
};

// Runs `body` in a child process (for limits and identities the test
// itself must not take on) and returns its exit status.
int InChild(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) _exit(body());
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(WholeFile, ReplacesAFileWholeKeepingItsModeAndLeavesNothingElse) {
  Write("screen.txt", "old contents");
  ASSERT_EQ(chmod(Path("screen.txt").c_str(), 0640), 0);
  EXPECT_EQ(WriteWholeFile(Path("screen.txt"), kContents), std::nullopt);
  EXPECT_EQ(Read("screen.txt"), kContents);
  EXPECT_EQ(Entries(), std::set<std::string>{"screen.txt"});
  struct stat status {};
  ASSERT_EQ(stat(Path("screen.txt").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST_F(WholeFile, ANewFileGetsTheModeOfAnyNewFile) {
  const mode_t before = umask(022);
  EXPECT_EQ(WriteWholeFile(Path("screen.txt"), kContents), std::nullopt);
  umask(before);
  struct stat status {};
  ASSERT_EQ(stat(Path("screen.txt").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0644u);
  EXPECT_EQ(Read("screen.txt"), kContents);
}

// A disk that fills after the first block: the write stops part way, and
// the file named still holds its old contents, with no part of the new one
// anywhere. The file size limit stands in for the full disk.
TEST_F(WholeFile, AWriteThatStopsPartWayLeavesTheOldFileAsItWas) {
  Write("screen.txt", "old contents");
  const int status = InChild([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
    const auto failure = WriteWholeFile(Path("screen.txt"), kContents);
    if (!failure) return 11;
    return *failure == std::strerror(EFBIG) ? 0 : 12;
  });
  EXPECT_EQ(status, 0) << "10: no limit, 11: told success, 12: another reason";
  EXPECT_EQ(Read("screen.txt"), "old contents");
  EXPECT_EQ(Entries(), std::set<std::string>{"screen.txt"});
}

TEST_F(WholeFile, ATargetThatCannotBeWrittenIsToldAndLeftAlone) {
  fs::create_directory(dir_ / "folder");
  Write("folder/inside.txt", "x");
  struct Case {
    const char* name;
    std::string path;
    int reason;
  };
  const Case cases[] = {
      {"a directory", Path("folder"), EISDIR},
      {"a directory, named with a slash", Path("folder") + "/", EISDIR},
      {"in a directory not there", Path("missing/screen.txt"), ENOENT},
      {"below a file", Path("folder/inside.txt/screen.txt"), ENOTDIR},
      {"nothing named", "", ENOENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WriteWholeFile(c.path, kContents), std::strerror(c.reason));
    EXPECT_EQ(Entries(), (std::set<std::string>{"folder"}));
    EXPECT_EQ(fs::directory_iterator(dir_ / "folder")->path().filename(), "inside.txt");
    EXPECT_EQ(Read("folder/inside.txt"), "x");
  }
}

// A directory the writer may not add to, as someone without root's rights
// meets it (root writes anywhere): its file stays as it was.
TEST_F(WholeFile, ADirectoryThatTakesNoNewFileIsTold) {
  Write("screen.txt", "old contents");
  ASSERT_EQ(chmod(Path("screen.txt").c_str(), 0666), 0);
  ASSERT_EQ(chmod(dir_.c_str(), 0555), 0);
  const int status = InChild([&] {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 10;
    const auto failure = WriteWholeFile(Path("screen.txt"), kContents);
    return failure == std::strerror(EACCES) ? 0 : 11;
  });
  EXPECT_EQ(status, 0) << "10: could not leave root, 11: not told as refused";
  EXPECT_EQ(Read("screen.txt"), "old contents");
  EXPECT_EQ(Entries(), std::set<std::string>{"screen.txt"});
}

// A link is followed: the file it names is replaced and the link stays a
// link; one that names nothing yet gets its file made; a loop is told.
TEST_F(WholeFile, ALinkIsFollowedToTheFileItNames) {
  fs::create_directory(dir_ / "logs");
  Write("logs/screen.txt", "old contents");
  fs::create_symlink("logs/screen.txt", dir_ / "to-file");
  fs::create_symlink(dir_ / "to-file", dir_ / "to-link");
  fs::create_symlink("logs/later.txt", dir_ / "to-nothing");
  EXPECT_EQ(WriteWholeFile(Path("to-link"), kContents), std::nullopt);
  EXPECT_TRUE(fs::is_symlink(dir_ / "to-link"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "to-file"));
  EXPECT_EQ(Read("logs/screen.txt"), kContents);
  EXPECT_EQ(WriteWholeFile(Path("to-nothing"), kContents), std::nullopt);
  EXPECT_TRUE(fs::is_symlink(dir_ / "to-nothing"));
  EXPECT_EQ(Read("logs/later.txt"), kContents);
  EXPECT_EQ(Entries(), (std::set<std::string>{"logs", "to-file", "to-link", "to-nothing"}));

  fs::create_symlink("loop-b", dir_ / "loop-a");
  fs::create_symlink("loop-a", dir_ / "loop-b");
  EXPECT_EQ(WriteWholeFile(Path("loop-a"), kContents), std::strerror(ELOOP));
  EXPECT_EQ(Entries().size(), 6u);
}

// A device or a pipe is written to as it stands, never replaced by a file
// (a root's dump to /dev/null must leave /dev/null a device). A pipe with
// no reader is told at once rather than waited on.
TEST_F(WholeFile, ADeviceOrPipeIsWrittenToAsItStands) {
  EXPECT_EQ(WriteWholeFile("/dev/null", kContents), std::nullopt);
  EXPECT_EQ(WriteWholeFile("/dev/full", kContents), std::strerror(ENOSPC));
  for (const char* device : {"/dev/null", "/dev/full"}) {
    EXPECT_TRUE(fs::is_character_file(device)) << device;
  }
  ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
  EXPECT_EQ(WriteWholeFile(Path("pipe"), kContents), std::strerror(ENXIO));
  EXPECT_TRUE(fs::is_fifo(dir_ / "pipe"));
  EXPECT_EQ(Entries(), std::set<std::string>{"pipe"});
}

// The program's own standard output named (through /dev/stdout, or by the
// path of the file it goes to): the bytes follow what was written there; a
// new file in its place would lose that output.
TEST_F(WholeFile, TheProgramsOwnStandardOutputTakesTheBytesAfterWhatItHolds) {
  for (const std::string& named : {std::string("/dev/stdout"), Path("log.txt")}) {
    SCOPED_TRACE(named);
    Write("log.txt", "");
    const int status = InChild([&] {
      const int log = open(Path("log.txt").c_str(), O_WRONLY);
      if (log < 0 || dup2(log, STDOUT_FILENO) < 0) return 10;
      if (write(STDOUT_FILENO, "a line\n", 7) != 7) return 11;
      return WriteWholeFile(named, kContents) ? 12 : 0;
    });
    EXPECT_EQ(status, 0) << "10: no log, 11: no line, 12: not written";
    EXPECT_EQ(Read("log.txt"), "a line\n" + kContents);
    EXPECT_EQ(Entries(), std::set<std::string>{"log.txt"});
  }
}

}  // namespace
}  // namespace tolvar
