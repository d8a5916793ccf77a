// The real program asked for a screen dump at a name where another user
// planted a link, in a sticky directory open to all (as /tmp is): the link
// is refused and told in one line, what it points at is left as it was,
// and the run ends with its level. The same link, the user's own, is
// followed. Links are given to other users as root only.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/temporary_directory.h"
#include "tmux_session.h"

namespace tolvar::testing {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kStranger = 65534;

class ScreenDumpBinary : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.empty()) << "no temporary directory";
    if (geteuid() != 0) GTEST_SKIP() << "links are given to other users as root only";
    temporary_.Write("here.txt", "x");
    temporary_.Write("secret.txt", "secret");
    fs::create_directory(dir_ + "/tmp");
    ASSERT_EQ(chmod((dir_ + "/tmp").c_str(), 01777), 0);
  }

  // A link at tmp/`name` to `target`, owned by `owner`.
  void Plant(const std::string& name, const std::string& target, uid_t owner) const {
    fs::create_symlink(target, dir_ + "/tmp/" + name);
    ASSERT_EQ(lchown((dir_ + "/tmp/" + name).c_str(), owner, owner), 0);
  }

  // A run that finds its file at once, its dump asked for at tmp/`name`;
  // what it wrote on standard error goes to err.txt. Its level.
  int RunDumpingTo(const std::string& name) const {
    const std::string command = "cd " + ShellQuoted(dir_) + " && TOLVAR_SCREEN_DUMP=tmp/" + name +
                                " setsid -w " + ShellQuoted(BinaryPath()) +
                                " /F:HERE.TXT </dev/null >/dev/null 2>err.txt";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  static std::string Refusal(const std::string& name) {
    return "tolvar: screen dump not written to tmp/" + name + ": the link tmp/" + name +
           " is not followed: another user put it in a sticky directory open to all\n";
  }

  TemporaryDirectory temporary_{"tolvar-dump"};
  const std::string dir_ = temporary_.Path();
};

TEST_F(ScreenDumpBinary, AStrangersLinkIsRefusedAndToldTheUsersOwnFollowed) {
  Plant("dump.txt", dir_ + "/secret.txt", kStranger);
  EXPECT_EQ(RunDumpingTo("dump.txt"), 3);
  EXPECT_EQ(temporary_.Read("err.txt"), Refusal("dump.txt"));
  EXPECT_EQ(temporary_.Read("secret.txt"), "secret");

  ASSERT_EQ(lchown((dir_ + "/tmp/dump.txt").c_str(), 0, 0), 0);
  EXPECT_EQ(RunDumpingTo("dump.txt"), 3);
  EXPECT_EQ(temporary_.Read("err.txt"), "");
  EXPECT_NE(temporary_.Read("secret.txt").find("Tolvar 1.0"), std::string::npos);
  EXPECT_TRUE(fs::is_symlink(dir_ + "/tmp/dump.txt"));
}

// A device node of the test's own (the full device: a write to it would
// fail with "No space left on device"), behind a stranger's link.
TEST_F(ScreenDumpBinary, AStrangersLinkToADeviceIsRefused) {
  ASSERT_EQ(mknod((dir_ + "/full").c_str(), S_IFCHR | 0600, makedev(1, 7)), 0);
  Plant("device", dir_ + "/full", kStranger);
  EXPECT_EQ(RunDumpingTo("device"), 3);
  EXPECT_EQ(temporary_.Read("err.txt"), Refusal("device"));
  EXPECT_TRUE(fs::is_character_file(dir_ + "/full"));
}

}  // namespace
}  // namespace tolvar::testing
