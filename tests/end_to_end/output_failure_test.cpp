// The real program when what it writes cannot be written: standard output
// on a full device, the screen dump into a directory, a device, a full or
// read-only disk. Each failure is told in one line on standard error, the
// level stays what the run decided, and a dump is whole or not there.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/temporary_directory.h"
#include "tmux_session.h"

namespace tolvar::testing {
namespace {

namespace fs = std::filesystem;

const std::string kFull = std::strerror(ENOSPC);

class OutputFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.empty()) << "no temporary directory";
    Write("here.txt", "x");
  }

  // Runs a shell script in the directory; `$t` names the program. Its exit
  // status.
  int Script(const std::string& script) {
    const std::string command = "cd " + ShellQuoted(dir_.string()) +
                                " && export t=" + ShellQuoted(BinaryPath()) + " && " + script;
    const int status = std::system(("sh -c " + ShellQuoted(command)).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The program in a session of its own (so without a terminal), input
  // from /dev/null, errors into err.txt; its level.
  int Run(const std::string& settings, const std::string& arguments, const std::string& output) {
    return Script(settings + " setsid -w \"$t\" " + arguments + " </dev/null >" + output +
                  " 2>err.txt");
  }

  void Write(const std::string& name, const std::string& text) const {
    temporary_.Write(name, text);
  }
  std::string Read(const std::string& name) const { return temporary_.Read(name); }

  TemporaryDirectory temporary_{"tolvar-failure"};
  const fs::path dir_ = temporary_.Path();
};

// Every line the run writes fails; one line tells it, whichever way the run
// ends: the error stop's report, a found file, the end of the input.
TEST_F(OutputFailure, StandardOutputOnAFullDeviceIsToldOnceAndTheLevelStays) {
  struct Case {
    const char* arguments;
    int level;
    std::string toldAfter;  // what the run itself tells at its end
  };
  const std::string inputEnded =
      "tolvar: standard input ended the wait (level 0); to wait without keys, give 0>/dev/null\n";
  for (const Case& c : {Case{"/D:40000", 255, ""}, Case{"/F:HERE.TXT", 3, ""},
                        Case{"/F:NEVER.TXT /D:1", 0, inputEnded}}) {
    EXPECT_EQ(Run("", c.arguments, "/dev/full"), c.level) << c.arguments;
    EXPECT_EQ(Read("err.txt"), "tolvar: standard output not written: " + kFull + "\n" + c.toldAfter)
        << c.arguments;
  }
}

TEST_F(OutputFailure, ADumpThatCannotBeWrittenIsToldAndTheLevelStays) {
  fs::create_directory(dir_ / "folder");
  // A full device of the test's own (a node of it, as root), or else a pipe
  // nobody reads: a writer that replaced it would harm none of the machine's.
  const bool root = geteuid() == 0;
  ASSERT_EQ(root ? mknod((dir_ / "full").c_str(), S_IFCHR | 0600, makedev(1, 7))
                 : mkfifo((dir_ / "full").c_str(), 0600),
            0);
  struct Case {
    std::string target;
    std::string reason;
  };
  const Case cases[] = {
      {"folder", std::strerror(EISDIR)},
      {"missing/screen.txt", std::strerror(ENOENT)},
      // Written to as the device it is, never renamed over: the device
      // stays, and says it is full.
      {"full", root ? kFull : std::strerror(ENXIO)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run("TOLVAR_SCREEN_DUMP=" + ShellQuoted(c.target), "/F:HERE.TXT", "out.txt"), 3)
        << c.target;
    EXPECT_EQ(Read("err.txt"),
              "tolvar: screen dump not written to " + c.target + ": " + c.reason + "\n");
    EXPECT_NE(Read("out.txt").find("seconds for file -HERE.TXT"), std::string::npos);
  }
  EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
  EXPECT_TRUE(root ? fs::is_character_file(dir_ / "full") : fs::is_fifo(dir_ / "full"));
  // Both failing: each told once.
  EXPECT_EQ(Run("TOLVAR_SCREEN_DUMP=folder", "/D:40000", "/dev/full"), 255);
  EXPECT_EQ(Read("err.txt"),
            "tolvar: standard output not written: " + kFull +
                "\ntolvar: screen dump not written to folder: " + std::strerror(EISDIR) + "\n");
}

// A small disk of its own, mounted where only this run sees it, holding an
// earlier dump: 8 KiB leaves one 4 KiB block for a new dump of some 6 KiB,
// 4 KiB none at all; read-only takes nothing. The earlier dump stays whole
// and no part of the new one is left.
TEST_F(OutputFailure, ADumpOnAFullOrReadOnlyDiskLeavesTheEarlierDumpWhole) {
  struct Case {
    const char* name;
    const char* mount;
    const char* after;
    int reason;
  };
  const Case cases[] = {
      {"full after one block", "size=8k", "", ENOSPC},
      {"full", "size=4k", "", ENOSPC},
      {"read-only", "size=64k", "mount -o remount,ro disk || exit 99;", EROFS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::create_directory(dir_ / "disk");
    const std::string inside =
        std::string("mount -t tmpfs -o ") + c.mount + " tmpfs disk || exit 99; " +
        "printf 'earlier dump' >disk/screen.txt; " + c.after +
        " TOLVAR_SCREEN_DUMP=disk/screen.txt setsid -w \"$t\" /F:HERE.TXT </dev/null"
        " >out.txt 2>err.txt; echo $? >level.txt; cat disk/screen.txt >after.txt;"
        " ls -A disk >listing.txt";
    const int status = Script("unshare -m sh -c " + ShellQuoted(inside) + " 2>/dev/null");
    if (status == 99 || (status != 0 && !fs::exists(dir_ / "level.txt"))) {
      GTEST_SKIP() << "no disk of its own: mounting a small tmpfs in a mount namespace of its own"
                      " needs root (or the right to unshare and mount), status "
                   << status;
    }
    EXPECT_EQ(Read("level.txt"), "3\n");
    EXPECT_EQ(Read("err.txt"), "tolvar: screen dump not written to disk/screen.txt: " +
                                   std::string(std::strerror(c.reason)) + "\n");
    EXPECT_EQ(Read("after.txt"), "earlier dump");
    EXPECT_EQ(Read("listing.txt"), "screen.txt\n");
    fs::remove_all(dir_ / "disk");
  }
}

// The dump asked onto standard output, a log file: it follows the console's
// lines in the log instead of a new file taking the log's place.
TEST_F(OutputFailure, ADumpOntoStandardOutputFollowsTheConsoleLines) {
  EXPECT_EQ(Run("TOLVAR_SCREEN_DUMP=/dev/stdout", "/F:HERE.TXT", "log.txt"), 3);
  EXPECT_EQ(Read("err.txt"), "");
  const std::string log = Read("log.txt");
  const std::size_t lines = log.find("seconds for file -HERE.TXT");
  const std::size_t dump = log.find("Tolvar 1.0");
  EXPECT_NE(lines, std::string::npos) << log;
  EXPECT_NE(dump, std::string::npos) << log;
  EXPECT_LT(lines, dump) << log;
}

// The same small disk with room: the dump of this run replaces the earlier
// one whole, which shows the failures above come from the disk alone.
TEST_F(OutputFailure, ADumpWithRoomReplacesTheEarlierOne) {
  fs::create_directory(dir_ / "disk");
  const std::string inside =
      "mount -t tmpfs -o size=64k tmpfs disk || exit 99; printf 'earlier dump' >disk/screen.txt;"
      " TOLVAR_SCREEN_DUMP=disk/screen.txt setsid -w \"$t\" /F:HERE.TXT </dev/null >out.txt"
      " 2>err.txt; echo $? >level.txt; cat disk/screen.txt >after.txt; ls -A disk >listing.txt";
  const int status = Script("unshare -m sh -c " + ShellQuoted(inside) + " 2>/dev/null");
  if (status == 99 || (status != 0 && !fs::exists(dir_ / "level.txt"))) {
    GTEST_SKIP() << "no disk of its own (needs the right to unshare and mount), status " << status;
  }
  EXPECT_EQ(Read("level.txt"), "3\n");
  EXPECT_EQ(Read("err.txt"), "");
  const std::string dump = Read("after.txt");
  EXPECT_GT(dump.size(), 4096u) << "the dump fills more than the one block the full disk had";
  EXPECT_NE(dump.find("Tolvar 1.0"), std::string::npos);
  EXPECT_EQ(Read("listing.txt"), "screen.txt\n");
}

}  // namespace
}  // namespace tolvar::testing
