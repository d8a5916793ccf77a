// The file written whole or not at all, on the real file system: what is
// left in the directory after a success and after each kind of failure.
#include "platform/whole_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/posix/whole_file_calls.h"
#include "support/temporary_directory.h"

namespace tolvar {
namespace {

namespace fs = std::filesystem;

// A dump's size: more than one 4096-byte block, as the screen's text is.
const std::string kContents = std::string(6326, 'n');

class WholeFile : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.empty()) << "no temporary directory"; }
  ~WholeFile() override {
    if (!dir_.empty()) fs::permissions(dir_, fs::perms::owner_all);  // for its removal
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

  testing::TemporaryDirectory temporary_{"tolvar-whole"};
  const fs::path dir_ = temporary_.Path();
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
// no reader is told at once rather than waited on. The devices are nodes
// the test makes in its own directory (of the null and the full device),
// so a writer that replaced them would harm nothing of the machine's.
TEST_F(WholeFile, ADeviceOrPipeIsWrittenToAsItStands) {
  ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
  EXPECT_EQ(WriteWholeFile(Path("pipe"), kContents), std::strerror(ENXIO));
  EXPECT_TRUE(fs::is_fifo(dir_ / "pipe"));
  EXPECT_EQ(Entries(), std::set<std::string>{"pipe"});
  if (geteuid() != 0) GTEST_SKIP() << "device nodes are made as root only";
  ASSERT_EQ(mknod(Path("null").c_str(), S_IFCHR | 0600, makedev(1, 3)), 0);
  ASSERT_EQ(mknod(Path("full").c_str(), S_IFCHR | 0600, makedev(1, 7)), 0);
  EXPECT_EQ(WriteWholeFile(Path("null"), kContents), std::nullopt);
  EXPECT_EQ(WriteWholeFile(Path("full"), kContents), std::strerror(ENOSPC));
  for (const char* device : {"null", "full"}) {
    EXPECT_TRUE(fs::is_character_file(dir_ / device)) << device;
  }
  EXPECT_EQ(Entries(), (std::set<std::string>{"full", "null", "pipe"}));
}

// The system's rule for sticky directories, kept whatever the kernel's own
// setting: in a sticky directory that anyone may write to, a link is
// followed only when its owner is the user (root here) or the directory's
// owner. A refused link leaves what it names byte for byte as it was.
TEST_F(WholeFile, ALinkInAStickyDirectoryOpenToAllIsFollowedOnlyWhereTheRuleLetsTheUser) {
  if (geteuid() != 0) GTEST_SKIP() << "links are given to other users as root only";
  constexpr uid_t kOther = 1000;
  constexpr uid_t kStranger = 65534;
  struct Case {
    const char* name;
    mode_t directoryMode;
    uid_t directoryOwner;
    uid_t linkOwner;
    bool followed;
  };
  const Case cases[] = {
      {"a stranger's link in a sticky directory open to all", 01777, 0, kStranger, false},
      {"the user's own link there", 01777, 0, 0, true},
      {"the directory owner's link, not the user's", 01777, kOther, kOther, true},
      {"the user's link in another's directory", 01777, kOther, 0, true},
      {"a stranger's link in another's directory", 01777, kOther, kStranger, false},
      {"a stranger's link, the directory not sticky", 00777, 0, kStranger, true},
      {"a stranger's link, the directory not open to all", 01775, 0, kStranger, true},
  };
  fs::create_directory(dir_ / "home");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("home/secret.txt", "secret");
    fs::create_directory(dir_ / "shared");
    ASSERT_EQ(chmod(Path("shared").c_str(), c.directoryMode), 0);
    ASSERT_EQ(chown(Path("shared").c_str(), c.directoryOwner, 0), 0);
    fs::create_symlink(dir_ / "home/secret.txt", dir_ / "shared/dump.txt");
    ASSERT_EQ(lchown(Path("shared/dump.txt").c_str(), c.linkOwner, 0), 0);
    const auto failure = WriteWholeFile(Path("shared/dump.txt"), kContents);
    if (c.followed) {
      EXPECT_EQ(failure, std::nullopt);
      EXPECT_EQ(Read("home/secret.txt"), kContents);
    } else {
      EXPECT_EQ(failure, "the link " + Path("shared/dump.txt") +
                             " is not followed: another user put it in a sticky directory open "
                             "to all");
      EXPECT_EQ(Read("home/secret.txt"), "secret");
    }
    EXPECT_TRUE(fs::is_symlink(dir_ / "shared/dump.txt"));
    EXPECT_EQ(fs::directory_iterator(dir_ / "home")->path().filename(), "secret.txt");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "home"), fs::directory_iterator()), 1);
    fs::remove_all(dir_ / "shared");
  }
}

// The rule holds at every link the writer follows: one reached through a
// link of the user's own, one that stands for a directory of the path, and
// one planted at a device.
TEST_F(WholeFile, AStrangersLinkIsRefusedWhereverThePathMeetsIt) {
  if (geteuid() != 0) GTEST_SKIP() << "links are given to other users as root only";
  constexpr uid_t kStranger = 65534;
  fs::create_directories(dir_ / "home");
  fs::create_directories(dir_ / "tmp");
  ASSERT_EQ(chmod(Path("tmp").c_str(), 01777), 0);
  Write("home/secret.txt", "secret");
  ASSERT_EQ(mknod(Path("full").c_str(), S_IFCHR | 0600, makedev(1, 7)), 0);
  const auto plant = [&](const fs::path& target, const std::string& name) {
    fs::create_symlink(target, dir_ / "tmp" / name);
    return lchown(Path("tmp/" + name).c_str(), kStranger, 0) == 0;
  };
  ASSERT_TRUE(plant(dir_ / "home/secret.txt", "dump.txt"));
  ASSERT_TRUE(plant(dir_ / "home", "folder"));
  ASSERT_TRUE(plant(dir_ / "full", "device"));
  fs::create_symlink(dir_ / "tmp/dump.txt", dir_ / "mine");
  const std::string refusal =
      " is not followed: another user put it in a sticky directory open to all";
  EXPECT_EQ(WriteWholeFile(Path("mine"), kContents), "the link " + Path("tmp/dump.txt") + refusal);
  EXPECT_EQ(WriteWholeFile(Path("tmp/folder/secret.txt"), kContents),
            "the link " + Path("tmp/folder") + refusal);
  // The full device would answer "No space left on device" if written to.
  EXPECT_EQ(WriteWholeFile(Path("tmp/device"), kContents),
            "the link " + Path("tmp/device") + refusal);
  EXPECT_EQ(Read("home/secret.txt"), "secret");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "home"), fs::directory_iterator()), 1);
  EXPECT_TRUE(fs::is_character_file(dir_ / "full"));
  // The same device link, the user's own, is followed and written to.
  ASSERT_EQ(lchown(Path("tmp/device").c_str(), 0, 0), 0);
  EXPECT_EQ(WriteWholeFile(Path("tmp/device"), kContents), std::strerror(ENOSPC));
  EXPECT_TRUE(fs::is_character_file(dir_ / "full"));
}

// The calls the writer makes, as a test sees them: each is recorded, and
// the sync can be made to fail.
struct RecordedCalls {
  std::vector<std::string> order;
  int syncError = 0;

  WholeFileCalls Calls() {
    WholeFileCalls calls = WholeFileCalls::System();
    const WholeFileCalls system = WholeFileCalls::System();
    calls.write = [this, system](int fd, const void* bytes, std::size_t count) {
      order.push_back("write " + std::to_string(fd));
      return system.write(fd, bytes, count);
    };
    calls.fsync = [this, system](int fd) {
      order.push_back("fsync " + std::to_string(fd));
      if (syncError == 0) return system.fsync(fd);
      errno = syncError;
      return -1;
    };
    calls.close = [this, system](int fd) {
      order.push_back("close " + std::to_string(fd));
      return system.close(fd);
    };
    calls.renameat = [this, system](int from, const char* a, int to, const char* b) {
      order.push_back("rename");
      return system.renameat(from, a, to, b);
    };
    return calls;
  }
};

// The new file is on the disk before it takes the old one's place, so a
// crash right after leaves the whole dump there, never an empty file.
TEST_F(WholeFile, TheNewFileIsOnDiskBeforeItTakesTheOldOnesPlace) {
  Write("screen.txt", "old contents");
  RecordedCalls recorded;
  EXPECT_EQ(WriteWholeFileWith(Path("screen.txt"), kContents, recorded.Calls()), std::nullopt);
  EXPECT_EQ(Read("screen.txt"), kContents);
  ASSERT_GE(recorded.order.size(), 4u);
  const std::string fd = recorded.order.front().substr(std::string("write ").size());
  const std::vector<std::string> ending(recorded.order.end() - 3, recorded.order.end());
  EXPECT_EQ(ending, (std::vector<std::string>{"fsync " + fd, "close " + fd, "rename"}));
  for (std::size_t i = 0; i + 3 < recorded.order.size(); ++i) {
    EXPECT_EQ(recorded.order[i], "write " + fd);
  }
}

// A sync that fails: the new file never takes the old one's place.
TEST_F(WholeFile, ASyncThatFailsLeavesTheOldFileAndNothingElse) {
  Write("screen.txt", "old contents");
  RecordedCalls recorded;
  recorded.syncError = EIO;
  EXPECT_EQ(WriteWholeFileWith(Path("screen.txt"), kContents, recorded.Calls()),
            std::strerror(EIO));
  EXPECT_EQ(Read("screen.txt"), "old contents");
  EXPECT_EQ(Entries(), std::set<std::string>{"screen.txt"});
  EXPECT_EQ(std::count(recorded.order.begin(), recorded.order.end(), "rename"), 0);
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
