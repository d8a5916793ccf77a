// The screen dump on the host's file system: what is told when the
// writer refuses a link.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "platform/screen_dump.h"
#include "platform/simulated/simulated_pc.h"

namespace tolvar {
namespace {

namespace fs = std::filesystem;

class HostScreenDump : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = fs::temp_directory_path() / ("tolvar-dump-" + std::to_string(std::random_device{}()));
    fs::create_directories(base_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(base_, ignored);
  }

  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path base_;
  ScreenImage image_;
  SimulatedPc pc_;
};

// A dump that cannot be written is told in one line, and its file is left
// as it was: here a link another user planted in a sticky directory.
TEST_F(HostScreenDump, ARefusedLinkIsToldInOneLineAndItsTargetLeftAlone) {
  if (geteuid() != 0) GTEST_SKIP() << "links are given to other users as root only";
  const fs::path secret = base_ / "secret.txt";
  std::ofstream(secret) << "secret";
  fs::create_directory(base_ / "tmp");
  fs::permissions(base_ / "tmp", fs::perms::all | fs::perms::sticky_bit);
  const fs::path dump = base_ / "tmp" / "dump.txt";
  fs::create_symlink(secret, dump);
  ASSERT_EQ(lchown(dump.c_str(), 65534, 65534), 0);
  pc_.hostSettings[kScreenDumpSetting] = dump.string();
  ::testing::internal::CaptureStderr();
  WriteAskedScreenDump(pc_, image_);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "tolvar: screen dump not written to " + dump.string() + ": the link " + dump.string() +
                " is not followed: another user put it in a sticky directory open to all\n");
  EXPECT_EQ(Read(secret), "secret");
}

}  // namespace
}  // namespace tolvar
